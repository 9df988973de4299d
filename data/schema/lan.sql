-- Language database: texts of the user interface in a second language, kept
-- as a two-level list (groups and texts).
-- Common SQL of the file database and the server. The loader replaces three
-- markers: {IDENTITY} (a self-numbering key), {NOW} (the current local time as
-- "yyyy-MM-dd HH:mm:ss" text) and {BLOB} (binary data). Statements end with ";"
-- at the end of a line. Dates are stored as "yyyy-MM-dd HH:mm:ss" text.

CREATE TABLE Lan_Group (
    ID        INTEGER NOT NULL,
    ParentID  INTEGER DEFAULT 0,
    Code      VARCHAR(255),
    Name      VARCHAR(255),
    OrderNo   INTEGER DEFAULT 0,
    IsHide    INTEGER DEFAULT 0,
    RelKey    VARCHAR(255),
    GridType  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Lan_Text (
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    Code      VARCHAR(255),
    Name      VARCHAR(255),
    LanText   TEXT,
    OrderNo   INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE INDEX ix_Lan_Text_ObjID ON Lan_Text (ObjID);
