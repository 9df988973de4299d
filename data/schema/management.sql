-- Management database: the list of account sets.
-- Common SQL of the file database and the server. The loader replaces three
-- markers: {IDENTITY} (a self-numbering key), {NOW} (the current local time as
-- "yyyy-MM-dd HH:mm:ss" text) and {BLOB} (binary data). Statements end with ";"
-- at the end of a line. Dates are stored as "yyyy-MM-dd HH:mm:ss" text.

CREATE TABLE DBList (
    DBName       VARCHAR(255) NOT NULL,
    ChineseName  VARCHAR(255),
    DBSource     VARCHAR(255),
    IsDft        INTEGER DEFAULT 0,
    CreateTime   VARCHAR(20),
    PRIMARY KEY (DBName)
);
