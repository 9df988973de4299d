-- Grid, bill-kind and record-layout definitions. A style file (.grd) holds
-- only these tables; the system database holds them first, then system.sql.
-- Common SQL of the file database and the server. The loader replaces three
-- markers: {IDENTITY} (a self-numbering key), {NOW} (the current local time as
-- "yyyy-MM-dd HH:mm:ss" text) and {BLOB} (binary data). Statements end with ";"
-- at the end of a line. Dates are stored as "yyyy-MM-dd HH:mm:ss" text.

CREATE TABLE GridList (
    GridType     INTEGER NOT NULL,
    SoftID       INTEGER DEFAULT 0,
    FixRows      INTEGER DEFAULT 0,
    RowHeight    INTEGER DEFAULT 0,
    WordWrap     INTEGER DEFAULT 0,
    tblName      VARCHAR(255),
    ChineseName  VARCHAR(255),
    PRIMARY KEY (GridType)
);

CREATE TABLE GridDisp (
    ID          INTEGER NOT NULL,
    GridType    INTEGER DEFAULT 0,
    Key         VARCHAR(255),
    Caption     VARCHAR(255),
    Name        VARCHAR(255),
    Width       INTEGER DEFAULT 0,
    DataType    INTEGER DEFAULT 0,
    Alignment   INTEGER DEFAULT 0,
    Format      VARCHAR(255),
    IsHidden    INTEGER DEFAULT 0,
    OrderNo     INTEGER DEFAULT 0,
    SqlNo       INTEGER DEFAULT 0,
    SQLFlag     INTEGER DEFAULT 0,
    EditType    VARCHAR(255),
    DBNotExist  INTEGER DEFAULT 0,
    FlagC       INTEGER DEFAULT 0,
    IsSys       INTEGER DEFAULT 0,
    SumRule     VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE OrderList (
    ID              INTEGER NOT NULL,
    OrderType       INTEGER DEFAULT 0,
    Name            VARCHAR(255),
    Caption         VARCHAR(255),
    OrderCaption    VARCHAR(255),
    BusinessType    INTEGER DEFAULT 0,
    ChildGridType   INTEGER DEFAULT 0,
    InOutType       INTEGER DEFAULT 0,
    RelGridType     INTEGER DEFAULT 0,
    PreCode         VARCHAR(255),
    Format          VARCHAR(255),
    RptFileName     VARCHAR(255),
    ParentPath      VARCHAR(255),
    TableGroup      VARCHAR(255),
    TableGroupEx    VARCHAR(255),
    TableName       VARCHAR(255),
    TableProp       VARCHAR(255),
    TableSubView    VARCHAR(255),
    SoftID          INTEGER DEFAULT 0,
    IsHide          INTEGER DEFAULT 0,
    GridType        INTEGER DEFAULT 0,
    tblName         VARCHAR(255),
    Rows            INTEGER DEFAULT 0,
    Cols            INTEGER DEFAULT 0,
    RowHeight       INTEGER DEFAULT 0,
    ColWidth        INTEGER DEFAULT 0,
    lblWidth        INTEGER DEFAULT 0,
    SpaceColWidth   INTEGER DEFAULT 0,
    SpaceRowHeight  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE OrderField (
    ID           INTEGER NOT NULL,
    ObjID        INTEGER DEFAULT 0,
    OrderType    INTEGER DEFAULT 0,
    Name         VARCHAR(255),
    GridType     INTEGER DEFAULT 0,
    Row          INTEGER DEFAULT 0,
    Col          INTEGER DEFAULT 0,
    Title        VARCHAR(255),
    Field        VARCHAR(255),
    Code         VARCHAR(255),
    Style        INTEGER DEFAULT 0,
    RowCount     INTEGER DEFAULT 0,
    ColCount     INTEGER DEFAULT 0,
    HasButton    INTEGER DEFAULT 0,
    IsMultiLine  INTEGER DEFAULT 0,
    CmbStyle     INTEGER DEFAULT 0,
    IsLocked     INTEGER DEFAULT 0,
    "notnull"    INTEGER DEFAULT 0,
    DataFormat   INTEGER DEFAULT 0,
    DataType     INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE DBTblList (
    ID              INTEGER NOT NULL,
    ParentID        INTEGER DEFAULT 0,
    SoftID          INTEGER DEFAULT 0,
    GridType        INTEGER DEFAULT 0,
    tblName         VARCHAR(255),
    Caption         VARCHAR(255),
    Name            VARCHAR(255),
    Rows            INTEGER DEFAULT 0,
    Cols            INTEGER DEFAULT 0,
    RowHeight       INTEGER DEFAULT 0,
    ColWidth        INTEGER DEFAULT 0,
    lblWidth        INTEGER DEFAULT 0,
    SpaceColWidth   INTEGER DEFAULT 0,
    SpaceRowHeight  INTEGER DEFAULT 0,
    AutoCode        INTEGER DEFAULT 0,
    PreCode         VARCHAR(255),
    Format          VARCHAR(255),
    DateField       VARCHAR(255),
    RptFileName     VARCHAR(255),
    ParentPath      VARCHAR(255),
    NeedAuth        INTEGER DEFAULT 0,
    MsgID           INTEGER DEFAULT 0,
    TableView       VARCHAR(255),
    TableSub        VARCHAR(255),
    TableSubView    VARCHAR(255),
    DateCode        VARCHAR(255),
    TableRel        VARCHAR(255),
    GridTypeC       INTEGER DEFAULT 0,
    TGField         VARCHAR(255),
    RelField        VARCHAR(255),
    PropType        INTEGER DEFAULT 0,
    TableGroup      VARCHAR(255),
    GridTypeG       INTEGER DEFAULT 0,
    StrNavIndex     VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE DBTblField (
    ID           INTEGER NOT NULL,
    ObjID        INTEGER DEFAULT 0,
    GridType     INTEGER DEFAULT 0,
    Row          INTEGER DEFAULT 0,
    Col          INTEGER DEFAULT 0,
    Title        VARCHAR(255),
    Field        VARCHAR(255),
    Code         VARCHAR(255),
    Style        INTEGER DEFAULT 0,
    RowCount     INTEGER DEFAULT 0,
    ColCount     INTEGER DEFAULT 0,
    HasButton    INTEGER DEFAULT 0,
    IsMultiLine  INTEGER DEFAULT 0,
    CmbStyle     INTEGER DEFAULT 0,
    IsLocked     INTEGER DEFAULT 0,
    "notnull"    INTEGER DEFAULT 0,
    DataFormat   INTEGER DEFAULT 0,
    DataType     INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE INDEX ix_GridDisp_GridType ON GridDisp (GridType);
CREATE INDEX ix_OrderList_OrderType ON OrderList (OrderType);
CREATE INDEX ix_OrderField_ObjID ON OrderField (ObjID);
CREATE INDEX ix_DBTblField_ObjID ON DBTblField (ObjID);
