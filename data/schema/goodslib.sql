-- Goods library: goods groups, goods, price lines and bills of materials.
-- Goods-library files hold only these; every account set holds them first,
-- then account.sql.
-- Common SQL of the file database and the server. The loader replaces three
-- markers: {IDENTITY} (a self-numbering key), {NOW} (the current local time as
-- "yyyy-MM-dd HH:mm:ss" text) and {BLOB} (binary data). Statements end with ";"
-- at the end of a line. Dates are stored as "yyyy-MM-dd HH:mm:ss" text.

CREATE TABLE Pub_CJGroup (
    ID        INTEGER NOT NULL,
    ParentID  INTEGER DEFAULT 0,
    Code      VARCHAR(255),
    Name      VARCHAR(255),
    OrderNo   INTEGER DEFAULT 0,
    IsHide    INTEGER DEFAULT 0,
    RelKey    VARCHAR(255),
    GridType  INTEGER DEFAULT 0,
    DftPrint  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_CJB (
    ID            INTEGER NOT NULL,
    Code          VARCHAR(255),
    Name          VARCHAR(255),
    SName         VARCHAR(255),
    GroupID       INTEGER DEFAULT 0,
    OrderNo       INTEGER DEFAULT 0,
    BarCode       VARCHAR(255),
    Unit          VARCHAR(255),
    FZUnit        VARCHAR(255),
    XHType        VARCHAR(255),
    CodeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    Color         VARCHAR(255),
    ColorID       INTEGER DEFAULT 0,
    SizeEx        VARCHAR(255),
    ColorGroupID  INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    MtlType       INTEGER DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    DefaultCK     VARCHAR(255),
    MoneyType     VARCHAR(255),
    JF            NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    FCode         VARCHAR(255),
    PosCode       VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    UseDate       INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_CJPrice (
    ID           INTEGER NOT NULL,
    Code         VARCHAR(255),
    OrderNo      INTEGER DEFAULT 0,
    Unit         VARCHAR(255),
    CostPrice    NUMERIC DEFAULT 0,
    SalePrice    NUMERIC DEFAULT 0,
    CJPrice      NUMERIC DEFAULT 0,
    Cess         NUMERIC DEFAULT 0,
    Name         VARCHAR(255),
    XHType       VARCHAR(255),
    CodeEx       VARCHAR(255),
    BarCode      VARCHAR(255),
    OriginPrice  NUMERIC DEFAULT 0,
    Agio         NUMERIC DEFAULT 0,
    Price        NUMERIC DEFAULT 0,
    Price1       NUMERIC DEFAULT 0,
    Price2       NUMERIC DEFAULT 0,
    BuyPrice     NUMERIC DEFAULT 0,
    BeginDate    VARCHAR(20),
    EndDate      VARCHAR(20),
    Remark       TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_BOM (
    ID          INTEGER NOT NULL,
    ParentCode  VARCHAR(255),
    Code        VARCHAR(255),
    Amount      NUMERIC DEFAULT 0,
    Remark      VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    Name        VARCHAR(255),
    Unit        VARCHAR(255),
    XHType      VARCHAR(255),
    CodeEx      VARCHAR(255),
    BarCode     VARCHAR(255),
    PinPai      VARCHAR(255),
    MtlType     INTEGER DEFAULT 0,
    CostPrice   NUMERIC DEFAULT 0,
    Price       NUMERIC DEFAULT 0,
    SumP        NUMERIC DEFAULT 0,
    Memos       TEXT,
    PRIMARY KEY (ID)
);

CREATE UNIQUE INDEX ux_Pub_CJB_Code ON Pub_CJB (Code);
CREATE INDEX ix_Pub_CJB_GroupID ON Pub_CJB (GroupID);
CREATE INDEX ix_Pub_CJB_BarCode ON Pub_CJB (BarCode);
CREATE INDEX ix_Pub_CJB_Name ON Pub_CJB (Name);
CREATE INDEX ix_Pub_CJGroup_ParentID ON Pub_CJGroup (ParentID);
CREATE INDEX ix_Pub_CJPrice_Code ON Pub_CJPrice (Code, Unit);
CREATE INDEX ix_SC_BOM_ParentCode ON SC_BOM (ParentCode);

-- Goods with the code and name of their group.
CREATE VIEW v_Pub_CJB AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM Pub_CJB M
LEFT JOIN Pub_CJGroup G ON G.ID = M.GroupID;
