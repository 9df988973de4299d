-- System database: the configuration tables of every edition (after style.sql).
-- Common SQL of the file database and the server. The loader replaces three
-- markers: {IDENTITY} (a self-numbering key), {NOW} (the current local time as
-- "yyyy-MM-dd HH:mm:ss" text) and {BLOB} (binary data). Statements end with ";"
-- at the end of a line. Dates are stored as "yyyy-MM-dd HH:mm:ss" text.

CREATE TABLE AnlyDftRptFile (
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    FileName  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE AnlyList (
    ID           INTEGER NOT NULL,
    ParentID     INTEGER DEFAULT 0,
    OrderNo      INTEGER DEFAULT 0,
    Name         VARCHAR(255),
    Code         VARCHAR(255),
    RelKey       VARCHAR(255),
    IsHide       INTEGER DEFAULT 0,
    IsTip        INTEGER DEFAULT 0,
    TipDays      INTEGER DEFAULT 0,
    GridType     INTEGER DEFAULT 0,
    BuildType    INTEGER DEFAULT 0,
    SqlQuery     TEXT,
    SqlConType   INTEGER DEFAULT 0,
    DateCode     VARCHAR(255),
    GroupCode    VARCHAR(255),
    ChartType    INTEGER DEFAULT 0,
    ShowXJ       INTEGER DEFAULT 0,
    ShowZJ       INTEGER DEFAULT 0,
    RptFileName  VARCHAR(255),
    TblName      VARCHAR(255),
    tblType      INTEGER DEFAULT 0,
    ShowPhoto    INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE AnlyListEx (
    ID           INTEGER NOT NULL,
    ParentID     INTEGER DEFAULT 0,
    OrderNo      INTEGER DEFAULT 0,
    Name         VARCHAR(255),
    Code         VARCHAR(255),
    RelKey       VARCHAR(255),
    IsHide       INTEGER DEFAULT 0,
    IsTip        INTEGER DEFAULT 0,
    TipDays      INTEGER DEFAULT 0,
    GridType     INTEGER DEFAULT 0,
    BuildType    INTEGER DEFAULT 0,
    SqlQuery     TEXT,
    SqlConType   INTEGER DEFAULT 0,
    DateCode     VARCHAR(255),
    GroupCode    VARCHAR(255),
    ChartType    INTEGER DEFAULT 0,
    ShowXJ       INTEGER DEFAULT 0,
    ShowZJ       INTEGER DEFAULT 0,
    RptFileName  VARCHAR(255),
    TblName      VARCHAR(255),
    tblType      INTEGER DEFAULT 0,
    ShowPhoto    INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE AreaCity (
    PostCode  VARCHAR(255),
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    City      VARCHAR(255),
    OrderNo   INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE AreaGroup (
    ID        INTEGER NOT NULL,
    ParentID  INTEGER DEFAULT 0,
    Name      VARCHAR(255),
    OrderNo   INTEGER DEFAULT 0,
    Code      VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE DBInfo (
    DBVer     INTEGER NOT NULL,
    DBSysVer  INTEGER DEFAULT 0,
    PRIMARY KEY (DBVer)
);

CREATE TABLE DBTblDftRpt (
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    FileName  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE GridGroup (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE ListRelViewPos (
    CurPage  INTEGER NOT NULL,
    No       INTEGER DEFAULT 0,
    Key      VARCHAR(255) NOT NULL,
    Name     VARCHAR(255),
    "left"   NUMERIC DEFAULT 0,
    Top      NUMERIC DEFAULT 0,
    PRIMARY KEY (CurPage, Key)
);

CREATE TABLE ListViewPos (
    CurPage  INTEGER NOT NULL,
    No       INTEGER DEFAULT 0,
    Key      VARCHAR(255) NOT NULL,
    Name     VARCHAR(255),
    "left"   NUMERIC DEFAULT 0,
    Top      NUMERIC DEFAULT 0,
    PRIMARY KEY (CurPage, Key)
);

CREATE TABLE OrderDftRpt (
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    FileName  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE OrderStyle (
    OrderType  INTEGER NOT NULL,
    FieldNo    INTEGER NOT NULL,
    Title      VARCHAR(255),
    Field      VARCHAR(255),
    Code       VARCHAR(255),
    PRIMARY KEY (OrderType, FieldNo)
);

CREATE TABLE RegPostion (
    Name    VARCHAR(255) NOT NULL,
    State   INTEGER DEFAULT 0,
    "left"  INTEGER DEFAULT 0,
    Top     INTEGER DEFAULT 0,
    Width   INTEGER DEFAULT 0,
    Height  INTEGER DEFAULT 0,
    PRIMARY KEY (Name)
);

CREATE TABLE RptList (
    ID        INTEGER NOT NULL,
    ParentID  INTEGER DEFAULT 0,
    FileName  VARCHAR(255),
    RptType   INTEGER DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE SoftParm (
    SoftID            INTEGER NOT NULL,
    Name              VARCHAR(255),
    Caption           VARCHAR(255),
    TableGroup        VARCHAR(255),
    TableName         VARCHAR(255),
    ViewName          VARCHAR(255),
    ParentKey         VARCHAR(255),
    GridType          INTEGER DEFAULT 0,
    StrNavIndex       VARCHAR(255),
    StrIndex          VARCHAR(255),
    RoleStrIndex      VARCHAR(255),
    StrGridListIndex  VARCHAR(255),
    RptStrIndex       VARCHAR(255),
    DftDBMtlFile      VARCHAR(255),
    TableColor        VARCHAR(255),
    DftCfgFile        VARCHAR(255),
    ColorObjID        INTEGER DEFAULT 0,
    TableList         TEXT,
    PRIMARY KEY (SoftID)
);

CREATE TABLE SysInfo (
    ValueF  INTEGER DEFAULT 0
);

CREATE TABLE SysTblRel (
    OrderType  INTEGER DEFAULT 0,
    RelKey     VARCHAR(255),
    TableRel   VARCHAR(255)
);

CREATE TABLE SysVer (
    ValueF  INTEGER DEFAULT 0
);

CREATE TABLE TabPropInfo (
    ID              INTEGER NOT NULL,
    SoftID          INTEGER DEFAULT 0,
    ObjID           INTEGER DEFAULT 0,
    OrderNo         INTEGER DEFAULT 0,
    TabData         INTEGER DEFAULT 0,
    GridType        INTEGER DEFAULT 0,
    GridChild       INTEGER DEFAULT 0,
    HasToolBar      INTEGER DEFAULT 0,
    TabVisible      INTEGER DEFAULT 0,
    TabCaption      VARCHAR(255),
    TableName       VARCHAR(255),
    ChildTableName  VARCHAR(255),
    ViewName        VARCHAR(255),
    GridChildWidth  INTEGER DEFAULT 0,
    ControlType     INTEGER DEFAULT 0,
    OrderType       INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE TabPropM (
    ID              INTEGER NOT NULL,
    SoftID          INTEGER DEFAULT 0,
    ObjID           INTEGER DEFAULT 0,
    OrderNo         INTEGER DEFAULT 0,
    TabData         INTEGER DEFAULT 0,
    GridType        INTEGER DEFAULT 0,
    GridChild       INTEGER DEFAULT 0,
    HasToolBar      INTEGER DEFAULT 0,
    TabVisible      INTEGER DEFAULT 0,
    TabCaption      VARCHAR(255),
    TableName       VARCHAR(255),
    ChildTableName  VARCHAR(255),
    ViewName        VARCHAR(255),
    GridChildWidth  INTEGER DEFAULT 0,
    ControlType     INTEGER DEFAULT 0,
    OrderType       INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE TypeList (
    ID           INTEGER NOT NULL,
    Code         VARCHAR(255),
    Name         VARCHAR(255),
    TableName    VARCHAR(255),
    TableGroup   VARCHAR(255),
    GridType     INTEGER DEFAULT 0,
    GridTypeG    INTEGER DEFAULT 0,
    GridTypeCmb  INTEGER DEFAULT 0,
    ViewName     VARCHAR(255),
    ParentKey    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE INDEX ix_AnlyList_ParentID ON AnlyList (ParentID);
CREATE INDEX ix_AnlyListEx_ParentID ON AnlyListEx (ParentID);
CREATE INDEX ix_AreaCity_ObjID ON AreaCity (ObjID);
CREATE INDEX ix_OrderDftRpt_ObjID ON OrderDftRpt (ObjID);
CREATE INDEX ix_DBTblDftRpt_ObjID ON DBTblDftRpt (ObjID);
CREATE INDEX ix_AnlyDftRptFile_ObjID ON AnlyDftRptFile (ObjID);
CREATE INDEX ix_SysTblRel_OrderType ON SysTblRel (OrderType);
CREATE INDEX ix_TabPropInfo_SoftID ON TabPropInfo (SoftID);
CREATE INDEX ix_TabPropM_SoftID ON TabPropM (SoftID);

-- Head-field cells of a bill kind with the kind's layout metrics.
CREATE VIEW OrderListField AS
SELECT F.*, L.lblWidth, L.ColWidth, L.RowHeight, L.SpaceColWidth, L.SpaceRowHeight
FROM OrderField F
INNER JOIN OrderList L ON L.ID = F.ObjID;

-- Style cells as the older bill-style designer reads them.
CREATE VIEW OrderSytleFiled AS
SELECT OrderType, FieldNo, Title, Field, Code
FROM OrderStyle;
