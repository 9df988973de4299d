-- Account-set template: the business tables of an account set (after goodslib.sql).
-- Common SQL of the file database and the server. The loader replaces three
-- markers: {IDENTITY} (a self-numbering key), {NOW} (the current local time as
-- "yyyy-MM-dd HH:mm:ss" text) and {BLOB} (binary data). Statements end with ";"
-- at the end of a line. Dates are stored as "yyyy-MM-dd HH:mm:ss" text.

CREATE TABLE Anly_BankSumByPeriod (
    AccountName  VARCHAR(255),
    BankAccount  VARCHAR(255),
    QCMoney      NUMERIC DEFAULT 0,
    BQMoneyIn    NUMERIC DEFAULT 0,
    BQMoneyOut   NUMERIC DEFAULT 0,
    QMMoney      NUMERIC DEFAULT 0
);

CREATE TABLE Anly_CJMX (
    CLCode        VARCHAR(255),
    CodeEx        VARCHAR(255),
    CLName        VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    CKName        VARCHAR(255),
    OrderCaption  VARCHAR(255),
    BillDate      VARCHAR(20),
    Customer      VARCHAR(255),
    Vender        VARCHAR(255),
    CorpName      VARCHAR(255),
    BillCode      VARCHAR(255),
    OrderType     INTEGER DEFAULT 0,
    BarCode       VARCHAR(255),
    Amount        NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPrice      NUMERIC DEFAULT 0,
    SumHK         NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CostPrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    LineID        INTEGER
);

CREATE TABLE Anly_CKCJB (
    CKName         VARCHAR(255),
    CLCode         VARCHAR(255),
    CLName         VARCHAR(255),
    Unit           VARCHAR(255),
    XHType         VARCHAR(255),
    CodeEx         VARCHAR(255),
    Color          VARCHAR(255),
    SizeEx         VARCHAR(255),
    PiHao          VARCHAR(255),
    QCAmount       NUMERIC DEFAULT 0,
    QCSumPrice     NUMERIC DEFAULT 0,
    QCSumP         NUMERIC DEFAULT 0,
    QCCusVal1      NUMERIC DEFAULT 0,
    QCCusVal2      NUMERIC DEFAULT 0,
    QCCusVal3      NUMERIC DEFAULT 0,
    BQAmountIn     NUMERIC DEFAULT 0,
    BQSumPriceIn   NUMERIC DEFAULT 0,
    BQCusValIn1    NUMERIC DEFAULT 0,
    BQCusValIn2    NUMERIC DEFAULT 0,
    BQCusValIn3    NUMERIC DEFAULT 0,
    BQAmountOut    NUMERIC DEFAULT 0,
    BQSumPriceOut  NUMERIC DEFAULT 0,
    BQCusValOut1   NUMERIC DEFAULT 0,
    BQCusValOut2   NUMERIC DEFAULT 0,
    BQCusValOut3   NUMERIC DEFAULT 0,
    BQAmount       NUMERIC DEFAULT 0,
    BQSumPrice     NUMERIC DEFAULT 0,
    BQCusVal1      NUMERIC DEFAULT 0,
    BQCusVal2      NUMERIC DEFAULT 0,
    BQCusVal3      NUMERIC DEFAULT 0,
    QMAmount       NUMERIC DEFAULT 0,
    QMSumPrice     NUMERIC DEFAULT 0,
    QMCusVal1      NUMERIC DEFAULT 0,
    QMCusVal2      NUMERIC DEFAULT 0,
    QMCusVal3      NUMERIC DEFAULT 0
);

CREATE TABLE Anly_IO_MoneyType (
    CorpCode   VARCHAR(255),
    Customer   VARCHAR(255),
    Vender     VARCHAR(255),
    MoneyType  VARCHAR(255),
    SumAmount  NUMERIC DEFAULT 0,
    SumHK      NUMERIC DEFAULT 0,
    SumCessP   NUMERIC DEFAULT 0,
    SumPrice   NUMERIC DEFAULT 0
);

CREATE TABLE Anly_IOAmountByPeriod (
    CLCode       VARCHAR(255),
    CLName       VARCHAR(255),
    Unit         VARCHAR(255),
    XHType       VARCHAR(255),
    CodeEx       VARCHAR(255),
    Color        VARCHAR(255),
    SizeEx       VARCHAR(255),
    PiHao        VARCHAR(255),
    PreAmount    NUMERIC DEFAULT 0,
    PreSumPrice  NUMERIC DEFAULT 0,
    SumAmount    NUMERIC DEFAULT 0,
    SumPrice     NUMERIC DEFAULT 0,
    IncAmount    NUMERIC DEFAULT 0,
    IncSumPrice  NUMERIC DEFAULT 0,
    PerAmount    NUMERIC DEFAULT 0,
    PerSumPrice  NUMERIC DEFAULT 0
);

CREATE TABLE Anly_SaleInYear (
    Month         INTEGER DEFAULT 0,
    SumCJPrice    NUMERIC DEFAULT 0,
    SumPrice      NUMERIC DEFAULT 0,
    SumCostPrice  NUMERIC DEFAULT 0,
    SumCessP      NUMERIC DEFAULT 0,
    SumGain       NUMERIC DEFAULT 0,
    IncSumGain    NUMERIC DEFAULT 0,
    PerSumGain    NUMERIC DEFAULT 0
);

CREATE TABLE Anly_SFB (
    Customer  VARCHAR(255),
    Vender    VARCHAR(255),
    Days1     NUMERIC DEFAULT 0,
    Days2     NUMERIC DEFAULT 0,
    Days3     NUMERIC DEFAULT 0,
    Days4     NUMERIC DEFAULT 0,
    Days5     NUMERIC DEFAULT 0,
    Days6     NUMERIC DEFAULT 0,
    Days7     NUMERIC DEFAULT 0,
    Days8     NUMERIC DEFAULT 0,
    Days9     NUMERIC DEFAULT 0
);

CREATE TABLE Anly_SqlContent (
    BeginDate  VARCHAR(20),
    EndDate    VARCHAR(20),
    BillMan    VARCHAR(255)
);

CREATE TABLE Anly_YSF (
    Customer   VARCHAR(255),
    Vender     VARCHAR(255),
    QCMoney    NUMERIC DEFAULT 0,
    BQMoney    NUMERIC DEFAULT 0,
    BQSFMoney  NUMERIC DEFAULT 0,
    QMMoney    NUMERIC DEFAULT 0
);

CREATE TABLE CRM_NOTE (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    RelDate  VARCHAR(20),
    PRIMARY KEY (ID)
);

CREATE TABLE CRM_Perm (
    UserID     INTEGER NOT NULL,
    FieldList  TEXT,
    PRIMARY KEY (UserID)
);

CREATE TABLE CRM_RelInfo (
    ID            INTEGER NOT NULL,
    ObjID         INTEGER DEFAULT 0,
    RelBeginTime  VARCHAR(20),
    NextRelDate   VARCHAR(20),
    BookinDate    VARCHAR(20),
    RelMan        VARCHAR(255),
    RelType       VARCHAR(255),
    BillMan       VARCHAR(255),
    RelCont       TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE CW_Cert (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE CW_CertDetail (
    ID           INTEGER NOT NULL,
    BillCode     VARCHAR(255),
    SubCode      VARCHAR(255),
    SubName      VARCHAR(255),
    CertMemo     VARCHAR(255),
    DebitMoney   NUMERIC DEFAULT 0,
    CreditMoney  NUMERIC DEFAULT 0,
    OrderNo        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE CW_SubjectNew (
    ID        INTEGER NOT NULL,
    ParentID  INTEGER DEFAULT 0,
    Code      VARCHAR(255),
    Name      VARCHAR(255),
    OrderNo   INTEGER DEFAULT 0,
    RelKey    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE FZ_Color (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE FZ_ColorGroup (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE FZ_Size (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE FZ_SizeGroup (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE FZ_SizeRel (
    ObjID   INTEGER NOT NULL,
    SizeID  INTEGER NOT NULL,
    PRIMARY KEY (ObjID, SizeID)
);

CREATE TABLE JXC_CK (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    SName    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_CKCJB (
    CKName      VARCHAR(255) NOT NULL,
    CLCode      VARCHAR(255) NOT NULL,
    Amount      NUMERIC DEFAULT 0,
    UpAmount    NUMERIC DEFAULT 0,
    DownAmount  NUMERIC DEFAULT 0,
    GG          VARCHAR(255),
    PRIMARY KEY (CKName, CLCode)
);

CREATE TABLE JXC_CKCJBPH (
    ID         INTEGER NOT NULL,
    CKName     VARCHAR(255),
    CLCode     VARCHAR(255),
    PiHao      VARCHAR(255),
    Amount     NUMERIC DEFAULT 0,
    BeginDate  VARCHAR(20),
    BuildDate  VARCHAR(20),
    EndDate    VARCHAR(20),
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_IOCK (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_IOCKCJB (
    ID            INTEGER NOT NULL,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    IsZZCX        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_IOCKCJBAnti (
    ID        {IDENTITY},
    BillCode  VARCHAR(255),
    CLCode    VARCHAR(255),
    BarCode   VARCHAR(255),
    AntiCode  VARCHAR(255),
    Amount    NUMERIC DEFAULT 0
);

CREATE TABLE JXC_IOCKCJBEx (
    ID            INTEGER,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    PerJS         NUMERIC DEFAULT 0,
    IsZZCX        INTEGER DEFAULT 0,
    M1            NUMERIC DEFAULT 0,
    M2            NUMERIC DEFAULT 0,
    M3            NUMERIC DEFAULT 0,
    M4            NUMERIC DEFAULT 0,
    M5            NUMERIC DEFAULT 0,
    M6            NUMERIC DEFAULT 0,
    M7            NUMERIC DEFAULT 0,
    M8            NUMERIC DEFAULT 0,
    M9            NUMERIC DEFAULT 0,
    M10           NUMERIC DEFAULT 0,
    M11           NUMERIC DEFAULT 0,
    M12           NUMERIC DEFAULT 0,
    M13           NUMERIC DEFAULT 0,
    M14           NUMERIC DEFAULT 0,
    M15           NUMERIC DEFAULT 0,
    M16           NUMERIC DEFAULT 0,
    M17           NUMERIC DEFAULT 0,
    M18           NUMERIC DEFAULT 0,
    M19           NUMERIC DEFAULT 0,
    M20           NUMERIC DEFAULT 0
);

CREATE TABLE JXC_Order (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_OrderAuth (
    ID        INTEGER NOT NULL,
    BillCode  VARCHAR(255),
    AuthMan   VARCHAR(255),
    AuthDate  VARCHAR(20),
    AuthCont  VARCHAR(255),
    AuthMemo  TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_OrderCJB (
    ID            INTEGER NOT NULL,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_SFB (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_SFDetail (
    ID             INTEGER NOT NULL,
    BillCode       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    FeeType        VARCHAR(255),
    FeeName        VARCHAR(255),
    RelBillDate    VARCHAR(20),
    RelOrderType   INTEGER DEFAULT 0,
    RelTotalPrice  NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    WSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    BCSFMoney      NUMERIC DEFAULT 0,
    BCJHMoney      NUMERIC DEFAULT 0,
    Remark         TEXT,
    Memos          TEXT,
    OrderNo        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_SQD (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_SQDetail (
    ID             INTEGER NOT NULL,
    BillCode       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    FeeType        VARCHAR(255),
    FeeName        VARCHAR(255),
    RelBillDate    VARCHAR(20),
    RelOrderType   INTEGER DEFAULT 0,
    RelTotalPrice  NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    WSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    BCSFMoney      NUMERIC DEFAULT 0,
    BCJHMoney      NUMERIC DEFAULT 0,
    Remark         TEXT,
    Memos          TEXT,
    OrderNo        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Mem_CardType (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Mem_Grade (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    Data     NUMERIC DEFAULT 0,
    Agio     NUMERIC DEFAULT 0,
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Mem_Group (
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

CREATE TABLE Mem_Pay (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    Code     VARCHAR(255),
    JFValue  NUMERIC DEFAULT 0,
    JF       NUMERIC DEFAULT 0,
    JFDate   VARCHAR(20),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Mem_YHType (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    YHType   INTEGER DEFAULT 0,
    Agio     NUMERIC DEFAULT 0,
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Member (
    ID           INTEGER NOT NULL,
    Code         VARCHAR(255),
    Name         VARCHAR(255),
    SName        VARCHAR(255),
    OrderNo      INTEGER DEFAULT 0,
    ObjID        INTEGER DEFAULT 0,
    GroupID      INTEGER DEFAULT 0,
    ParentID     INTEGER DEFAULT 0,
    RelID        INTEGER DEFAULT 0,
    BillMan      VARCHAR(255),
    BillCode     VARCHAR(255),
    BarCode      VARCHAR(255),
    AuthMan      VARCHAR(255),
    AuthDate     VARCHAR(20),
    BillDate     VARCHAR(20),
    LrDate       VARCHAR(20),
    BookInDate   VARCHAR(20),
    JDDate       VARCHAR(20),
    RelPath      VARCHAR(255),
    ContB        {BLOB},
    HomeAddress  VARCHAR(255),
    Phone        VARCHAR(255),
    Sex          VARCHAR(255),
    IDClass      VARCHAR(255),
    IDNumber     VARCHAR(255),
    MemGrade     VARCHAR(255),
    YHAgio       NUMERIC DEFAULT 0,
    TotalJE      NUMERIC DEFAULT 0,
    TotalJF      NUMERIC DEFAULT 0,
    TotalXF      NUMERIC DEFAULT 0,
    TotalXFCZK   NUMERIC DEFAULT 0,
    UseFlag      VARCHAR(255),
    Pwd          VARCHAR(255),
    MobileTel    VARCHAR(255),
    Email        VARCHAR(255),
    MemCardType  VARCHAR(255),
    CusSource    VARCHAR(255),
    Birthday     VARCHAR(20),
    Remark       TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_Bank (
    ID           INTEGER NOT NULL,
    Code         VARCHAR(255),
    Name         VARCHAR(255),
    BankAccount  VARCHAR(255),
    OrderNo      INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_CJImg (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_CusGroup (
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

CREATE TABLE Pub_Customer (
    ID              INTEGER NOT NULL,
    Code            VARCHAR(255),
    Name            VARCHAR(255),
    SName           VARCHAR(255),
    OrderNo         INTEGER DEFAULT 0,
    ObjID           INTEGER DEFAULT 0,
    GroupID         INTEGER DEFAULT 0,
    ParentID        INTEGER DEFAULT 0,
    RelID           INTEGER DEFAULT 0,
    BillMan         VARCHAR(255),
    BillCode        VARCHAR(255),
    BarCode         VARCHAR(255),
    AuthMan         VARCHAR(255),
    AuthDate        VARCHAR(20),
    BillDate        VARCHAR(20),
    LrDate          VARCHAR(20),
    BookInDate      VARCHAR(20),
    JDDate          VARCHAR(20),
    RelPath         VARCHAR(255),
    ContB           {BLOB},
    LinkMan         VARCHAR(255),
    Phone           VARCHAR(255),
    MobileTel       VARCHAR(255),
    QQ              VARCHAR(255),
    CorpAddress     VARCHAR(255),
    CorpFax         VARCHAR(255),
    CorpWebUrl      VARCHAR(255),
    CrmCust1        VARCHAR(255),
    CrmCust2        VARCHAR(255),
    TotalJE         NUMERIC DEFAULT 0,
    TotalYSFMoney   NUMERIC DEFAULT 0,
    TotalWSFMoney   NUMERIC DEFAULT 0,
    LastRelDate     VARCHAR(20),
    CorpTel         VARCHAR(255),
    Email           VARCHAR(255),
    CorpPost        VARCHAR(255),
    CorpCountry     VARCHAR(255),
    CorpProvince    VARCHAR(255),
    CorpCity        VARCHAR(255),
    CorpBankName    VARCHAR(255),
    CorpBankNumber  VARCHAR(255),
    TaxNumber       VARCHAR(255),
    Remark          TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_ParmSet (
    ParentID  INTEGER DEFAULT 0,
    ID        INTEGER DEFAULT 0,
    Code      VARCHAR(50),
    Name      VARCHAR(50),
    OrderNo   INTEGER DEFAULT 0,
    Value     TEXT,
    IsSys     INTEGER DEFAULT 0
);

CREATE TABLE Pub_SFType (
    SKType    INTEGER NOT NULL,
    SKTypeEx  VARCHAR(255),
    FKType    INTEGER DEFAULT 0,
    FKTypeEx  VARCHAR(255),
    TKType    INTEGER DEFAULT 0,
    TKTypeEx  VARCHAR(255),
    PRIMARY KEY (SKType)
);

CREATE TABLE Pub_TypeDetail (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    Code       VARCHAR(255),
    Name       VARCHAR(255),
    SName      VARCHAR(255),
    OrderNo    INTEGER DEFAULT 0,
    Data       NUMERIC DEFAULT 0,
    BackColor  INTEGER DEFAULT 0,
    InOutType  INTEGER DEFAULT 0,
    Agio       NUMERIC DEFAULT 0,
    YHAgio     NUMERIC DEFAULT 0,
    Remark     TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_TypeList (
    ID           INTEGER NOT NULL,
    ParentID     INTEGER DEFAULT 0,
    Code         VARCHAR(255),
    Name         VARCHAR(255),
    OrderNo      INTEGER DEFAULT 0,
    IsHide       INTEGER DEFAULT 0,
    RelKey       VARCHAR(255),
    GridType     INTEGER DEFAULT 0,
    tblName      VARCHAR(255),
    DataField    VARCHAR(255),
    NotDropDown  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_Vender (
    ID              INTEGER NOT NULL,
    Code            VARCHAR(255),
    Name            VARCHAR(255),
    SName           VARCHAR(255),
    OrderNo         INTEGER DEFAULT 0,
    ObjID           INTEGER DEFAULT 0,
    GroupID         INTEGER DEFAULT 0,
    ParentID        INTEGER DEFAULT 0,
    RelID           INTEGER DEFAULT 0,
    BillMan         VARCHAR(255),
    BillCode        VARCHAR(255),
    BarCode         VARCHAR(255),
    AuthMan         VARCHAR(255),
    AuthDate        VARCHAR(20),
    BillDate        VARCHAR(20),
    LrDate          VARCHAR(20),
    BookInDate      VARCHAR(20),
    JDDate          VARCHAR(20),
    RelPath         VARCHAR(255),
    ContB           {BLOB},
    LinkMan         VARCHAR(255),
    CorpTel         VARCHAR(255),
    HeadShip        VARCHAR(255),
    CorpFax         VARCHAR(255),
    CorpAddress     VARCHAR(255),
    TotalJE         NUMERIC DEFAULT 0,
    TotalYSFMoney   NUMERIC DEFAULT 0,
    TotalWSFMoney   NUMERIC DEFAULT 0,
    SumGrade        NUMERIC DEFAULT 0,
    LastGradeDate   VARCHAR(20),
    MobileTel       VARCHAR(255),
    Email           VARCHAR(255),
    QQ              VARCHAR(255),
    CorpPost        VARCHAR(255),
    CorpCountry     VARCHAR(255),
    CorpProvince    VARCHAR(255),
    CorpCity        VARCHAR(255),
    CorpWebUrl      VARCHAR(255),
    CorpBankName    VARCHAR(255),
    CorpBankNumber  VARCHAR(255),
    TaxNumber       VARCHAR(255),
    Remark          TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE Pub_VenGroup (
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

CREATE TABLE RS_DDGL (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ddDate         VARCHAR(20),
    NewDepartment  VARCHAR(255),
    NewHeadShip    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE RS_EmpGroup (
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

CREATE TABLE RS_Employee (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    SName          VARCHAR(255),
    OrderNo        INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    GroupID        INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    RelID          INTEGER DEFAULT 0,
    BillMan        VARCHAR(255),
    BillCode       VARCHAR(255),
    BarCode        VARCHAR(255),
    AuthMan        VARCHAR(255),
    AuthDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    LrDate         VARCHAR(20),
    BookInDate     VARCHAR(20),
    JDDate         VARCHAR(20),
    RelPath        VARCHAR(255),
    ContB          {BLOB},
    Tel            VARCHAR(255),
    MobileTel      VARCHAR(255),
    NewDepartMent  VARCHAR(255),
    HeadShip       VARCHAR(255),
    RZDate         VARCHAR(20),
    Birthday       VARCHAR(20),
    Age            INTEGER DEFAULT 0,
    WorkYears      INTEGER DEFAULT 0,
    HSTxDays       NUMERIC DEFAULT 0,
    Sex            VARCHAR(255),
    IDNumber       VARCHAR(255),
    HomeAddress    VARCHAR(255),
    Email          VARCHAR(255),
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE RS_KQB (
    ID      INTEGER NOT NULL,
    ObjID   INTEGER DEFAULT 0,
    TXDate  VARCHAR(20),
    JBDays  NUMERIC DEFAULT 0,
    TXDays  NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_CJB (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_FYD (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_FYDetail (
    ID            INTEGER NOT NULL,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_JGD (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    JGAmount       NUMERIC DEFAULT 0,
    SYAmount       NUMERIC DEFAULT 0,
    FPAmount       NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_JGDetail (
    ID            INTEGER NOT NULL,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    LYAmount      NUMERIC DEFAULT 0,
    SYAmount      NUMERIC DEFAULT 0,
    FPAmount      NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_JHD (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    YXDAmount      NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_YSD (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    OrderType      INTEGER DEFAULT 0,
    OrderCaption   VARCHAR(255),
    BillDate       VARCHAR(20),
    AuthDate       VARCHAR(20),
    JHDate         VARCHAR(20),
    DHDate         VARCHAR(20),
    OldCode        VARCHAR(255),
    HTCode         VARCHAR(255),
    ProjName       VARCHAR(255),
    RelBillCode    VARCHAR(255),
    CheckCode      VARCHAR(255),
    MoneyType      VARCHAR(255),
    InDepartMent   VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    Branch         VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Vender         VARCHAR(255),
    Customer       VARCHAR(255),
    LinkMan        VARCHAR(255),
    LinkCall       VARCHAR(255),
    CorpAddress    VARCHAR(255),
    CorpFax        VARCHAR(255),
    HeadShip       VARCHAR(255),
    EmpCode        VARCHAR(255),
    EmpMan         VARCHAR(255),
    BGMan          VARCHAR(255),
    YSMan          VARCHAR(255),
    BillMan        VARCHAR(255),
    AuthMan        VARCHAR(255),
    DDState        VARCHAR(255),
    InvoiceType    VARCHAR(255),
    ChangeType     VARCHAR(255),
    SHType         VARCHAR(255),
    JHAddress      VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    SKTypeT        VARCHAR(255),
    FKTypeT        VARCHAR(255),
    TKTypeT        VARCHAR(255),
    AgioType       VARCHAR(255),
    SRType         VARCHAR(255),
    ZCType         VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    JSTypeEx       VARCHAR(255),
    CheckFlag      INTEGER DEFAULT 0,
    FlagE          INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    FlagY          INTEGER DEFAULT 0,
    InOutType      INTEGER DEFAULT 0,
    JHQX           INTEGER DEFAULT 0,
    SKType         INTEGER DEFAULT 0,
    FKType         INTEGER DEFAULT 0,
    TKType         INTEGER DEFAULT 0,
    JSType         INTEGER DEFAULT 0,
    SFKTimeLimit   INTEGER DEFAULT 0,
    ZZCXType       INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    TotalJF        NUMERIC DEFAULT 0,
    YHAgio         NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YUSFK          NUMERIC DEFAULT 0,
    RealSFMoney    NUMERIC DEFAULT 0,
    YSFMoney       NUMERIC DEFAULT 0,
    YTMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE SC_YSDetail (
    ID            INTEGER NOT NULL,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    YSAmount      NUMERIC DEFAULT 0,
    FPAmount      NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Sys_DBInfo (
    DBVer  INTEGER DEFAULT 0
);

CREATE TABLE Sys_Info (
    ID     INTEGER NOT NULL,
    Code   VARCHAR(255),
    Name   VARCHAR(255),
    Cont   TEXT,
    IsOrg  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Sys_Log (
    ID             {IDENTITY},
    BillCode       VARCHAR(255),
    Operation      VARCHAR(255),
    Action         VARCHAR(255),
    LoginUserName  VARCHAR(255),
    ComputerName   VARCHAR(255),
    ComputerIP     VARCHAR(255),
    ComputerUser   VARCHAR(255),
    TJYear         INTEGER DEFAULT 0,
    TJMonth        INTEGER DEFAULT 0,
    FlagL          INTEGER DEFAULT 0,
    FlagO          INTEGER DEFAULT 0,
    OccurTime      VARCHAR(20) DEFAULT {NOW},
    Resultion      VARCHAR(255)
);

CREATE TABLE Sys_MoneyTran (
    Name      VARCHAR(255) NOT NULL,
    BaseUnit  VARCHAR(255),
    XS        NUMERIC DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    PRIMARY KEY (Name)
);

CREATE TABLE Sys_Permission (
    UserID      INTEGER NOT NULL,
    RoleID      INTEGER NOT NULL,
    PermString  TEXT,
    PRIMARY KEY (UserID, RoleID)
);

CREATE TABLE Sys_Roles (
    ID          INTEGER NOT NULL,
    ParentID    INTEGER DEFAULT 0,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    IsHide      INTEGER DEFAULT 0,
    RelKey      VARCHAR(255),
    GridType    INTEGER DEFAULT 0,
    PermString  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Sys_UnitTran (
    Name      VARCHAR(255) NOT NULL,
    BaseUnit  VARCHAR(255),
    XS        NUMERIC DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    PRIMARY KEY (Name)
);

CREATE TABLE Sys_Users (
    ID        INTEGER NOT NULL,
    Name      VARCHAR(255),
    Pwd       VARCHAR(255),
    ParentID  INTEGER DEFAULT 0,
    IsGroup   INTEGER DEFAULT 0,
    OrderNo   INTEGER DEFAULT 0,
    UserName  VARCHAR(255),
    Grade     VARCHAR(255),
    PRIMARY KEY (ID)
);

-- Remembered logins: the digest of a random token kept on one machine.
CREATE TABLE Sys_UserToken (
    UserID     INTEGER NOT NULL,
    Machine    VARCHAR(255) NOT NULL,
    TokenHash  VARCHAR(64),
    PRIMARY KEY (UserID, Machine)
);

CREATE TABLE TP_OrderCode (
    OrderType    INTEGER NOT NULL,
    OrderNumber  INTEGER DEFAULT 0,
    PRIMARY KEY (OrderType)
);

CREATE TABLE VEN_GRADE (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    GradeDate  VARCHAR(20),
    Grade0     NUMERIC DEFAULT 0,
    Grade1     NUMERIC DEFAULT 0,
    Grade2     NUMERIC DEFAULT 0,
    Grade3     NUMERIC DEFAULT 0,
    Grade4     NUMERIC DEFAULT 0,
    Grade5     NUMERIC DEFAULT 0,
    Grade6     NUMERIC DEFAULT 0,
    Grade7     NUMERIC DEFAULT 0,
    Grade8     NUMERIC DEFAULT 0,
    Grade9     NUMERIC DEFAULT 0,
    Grade10    NUMERIC DEFAULT 0,
    Grade11    NUMERIC DEFAULT 0,
    Grade12    NUMERIC DEFAULT 0,
    Grade13    NUMERIC DEFAULT 0,
    Grade14    NUMERIC DEFAULT 0,
    Grade15    NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_OrderFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_IOCKFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_SFBFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE JXC_SQDFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE SC_JHDFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE SC_JGDFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE SC_FYDFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE SC_YSDFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE CW_CertFJ (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE Mem_Optometry (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    Code       VARCHAR(255),
    BillDate   VARCHAR(20),
    EmpMan     VARCHAR(255),
    OptMethod  VARCHAR(255),
    UseFor     VARCHAR(255),
    R_SPH      NUMERIC DEFAULT 0,
    R_CYL      NUMERIC DEFAULT 0,
    R_AX       NUMERIC DEFAULT 0,
    R_ADD      NUMERIC DEFAULT 0,
    R_VA       NUMERIC DEFAULT 0,
    R_PD       NUMERIC DEFAULT 0,
    R_PH       NUMERIC DEFAULT 0,
    L_SPH      NUMERIC DEFAULT 0,
    L_CYL      NUMERIC DEFAULT 0,
    L_AX       NUMERIC DEFAULT 0,
    L_ADD      NUMERIC DEFAULT 0,
    L_VA       NUMERIC DEFAULT 0,
    L_PD       NUMERIC DEFAULT 0,
    L_PH       NUMERIC DEFAULT 0,
    PD         NUMERIC DEFAULT 0,
    NextDate   VARCHAR(20),
    Remark     TEXT,
    BillMan    VARCHAR(255),
    OrderNo    INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

-- Tables of the other editions: front desk, equipment, contracts, payroll, approval.

CREATE TABLE Anly_Hotel_BKLY (
    Name         VARCHAR(255),
    MonFJS       NUMERIC DEFAULT 0,
    MonSJSR      NUMERIC DEFAULT 0,
    MonPerPrice  NUMERIC DEFAULT 0,
    MonKFL       NUMERIC DEFAULT 0,
    DayFJS       NUMERIC DEFAULT 0,
    DaySJSR      NUMERIC DEFAULT 0,
    DayPerPrice  NUMERIC DEFAULT 0,
    DayKFL       NUMERIC DEFAULT 0
);

CREATE TABLE Anly_Hotel_FJLX (
    Name         VARCHAR(255),
    MonFJS       NUMERIC DEFAULT 0,
    MonSJSR      NUMERIC DEFAULT 0,
    MonPerPrice  NUMERIC DEFAULT 0,
    MonKFL       NUMERIC DEFAULT 0,
    DayFJS       NUMERIC DEFAULT 0,
    DaySJSR      NUMERIC DEFAULT 0,
    DayPerPrice  NUMERIC DEFAULT 0,
    DayKFL       NUMERIC DEFAULT 0
);

CREATE TABLE Anly_Hotel_PHB_I (
    Name        VARCHAR(255),
    SumCount    NUMERIC DEFAULT 0,
    SumJZ       NUMERIC DEFAULT 0,
    SumYHMoney  NUMERIC DEFAULT 0,
    SumPrice    NUMERIC DEFAULT 0
);

CREATE TABLE Anly_Hotel_PHB_O (
    Name        VARCHAR(255),
    SumCount    NUMERIC DEFAULT 0,
    SumJZ       NUMERIC DEFAULT 0,
    SumYHMoney  NUMERIC DEFAULT 0,
    SumPrice    NUMERIC DEFAULT 0
);

CREATE TABLE Anly_Hotel_Year (
    MonthEx      INTEGER DEFAULT 0,
    SumFJS       NUMERIC DEFAULT 0,
    SumKFL       NUMERIC DEFAULT 0,
    SumFJFY      NUMERIC DEFAULT 0,
    PerPrice     NUMERIC DEFAULT 0,
    SumPrice     NUMERIC DEFAULT 0,
    SumFJSPre    NUMERIC DEFAULT 0,
    SumKFLPre    NUMERIC DEFAULT 0,
    SumFJFYPre   NUMERIC DEFAULT 0,
    PerPricePre  NUMERIC DEFAULT 0,
    SumPricePre  NUMERIC DEFAULT 0
);

CREATE TABLE CY_Group (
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

CREATE TABLE CY_Table (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    OrderNo        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_BF (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    DelReason      VARCHAR(255),
    UseState       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    SName          VARCHAR(255),
    OrderNo        INTEGER DEFAULT 0,
    GroupID        INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    RelID          INTEGER DEFAULT 0,
    BillMan        VARCHAR(255),
    BillCode       VARCHAR(255),
    BarCode        VARCHAR(255),
    AuthMan        VARCHAR(255),
    AuthDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    LrDate         VARCHAR(20),
    BookInDate     VARCHAR(20),
    JDDate         VARCHAR(20),
    RelPath        VARCHAR(255),
    ContB          {BLOB},
    GBCode         VARCHAR(255),
    XHType         VARCHAR(255),
    Factory        VARCHAR(255),
    BuildDate      VARCHAR(20),
    UseDepartment  VARCHAR(255),
    NewDepartMent  VARCHAR(255),
    BGMan          VARCHAR(255),
    Address        VARCHAR(255),
    ProjName       VARCHAR(255),
    WXState        VARCHAR(255),
    JYState        VARCHAR(255),
    JYResult       VARCHAR(255),
    JYZSCode       VARCHAR(255),
    JYDateL        VARCHAR(20),
    JYDateN        VARCHAR(20),
    JYPeriod       VARCHAR(255),
    DBState        VARCHAR(255),
    EditDate       VARCHAR(20),
    BeginDate      VARCHAR(20),
    UseYears       NUMERIC DEFAULT 0,
    DayRent        NUMERIC DEFAULT 0,
    Amount         NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE EQUIP_DBAUTH (
    ID           INTEGER NOT NULL,
    ObjID        INTEGER DEFAULT 0,
    FlowCurNo    INTEGER DEFAULT 0,
    FlowState    VARCHAR(255),
    FlowCurStep  VARCHAR(255),
    AuthResult   VARCHAR(255),
    AuthManList  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_DBD (
    ID             INTEGER NOT NULL,
    PID            INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    OutDepartMent  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE EQUIP_DBGL (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    DBDate         VARCHAR(20),
    NewDepartment  VARCHAR(255),
    NewAddress     VARCHAR(255),
    NewEmpMan      VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_DBM (
    ID             INTEGER NOT NULL,
    DBType         INTEGER DEFAULT 0,
    NewDepartMent  VARCHAR(255),
    NewBGMan       VARCHAR(255),
    DBState        VARCHAR(255),
    GroupID        INTEGER DEFAULT 0,
    AuthResult     VARCHAR(255),
    FlowState      VARCHAR(255),
    FlowCurStep    VARCHAR(255),
    FlowCurNo      INTEGER DEFAULT 0,
    AuthDate       VARCHAR(20),
    AuthMan        VARCHAR(255),
    AuthManList    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_Group (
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

CREATE TABLE Equip_IO (
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    ZCIOType  VARCHAR(255),
    JCDate    VARCHAR(20),
    SumRent   NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_IOD (
    ID             INTEGER NOT NULL,
    PID            INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    RelID          INTEGER DEFAULT 0,
    IOState        VARCHAR(255),
    AmountEx       NUMERIC DEFAULT 0,
    Amount         NUMERIC DEFAULT 0,
    AmountDiff     NUMERIC DEFAULT 0,
    OutDepartMent  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_IOM (
    ID        INTEGER NOT NULL,
    BillCode  VARCHAR(255),
    BillDate  VARCHAR(20),
    ProjName  VARCHAR(255),
    ZCIOType  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_JYJH (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    JHType      INTEGER DEFAULT 0,
    JHState     INTEGER DEFAULT 0,
    Period      NUMERIC DEFAULT 0,
    PeriodUnit  VARCHAR(255),
    DateL       VARCHAR(20),
    DateN       VARCHAR(20),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_JYJLD (
    ID        INTEGER NOT NULL,
    PID       INTEGER DEFAULT 0,
    ObjID     INTEGER DEFAULT 0,
    RelID     INTEGER DEFAULT 0,
    ZSCode    VARCHAR(255),
    JYResult  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_JYJLM (
    ID        INTEGER NOT NULL,
    JYDate    VARCHAR(20),
    JYState   VARCHAR(255),
    BillCode  VARCHAR(255),
    RelID     INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_SYD (
    ID           INTEGER NOT NULL,
    PID          INTEGER DEFAULT 0,
    ObjID        INTEGER DEFAULT 0,
    SYBeginDate  VARCHAR(20),
    SYEndDate    VARCHAR(20),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_TJD (
    ID        INTEGER NOT NULL,
    ObjID     INTEGER DEFAULT 0,
    TJYear    INTEGER DEFAULT 0,
    TJMonth   INTEGER DEFAULT 0,
    TJSeason  INTEGER DEFAULT 0,
    TJDate    VARCHAR(255),
    ZDDays    NUMERIC DEFAULT 0,
    WHDays    NUMERIC DEFAULT 0,
    CKDays    NUMERIC DEFAULT 0,
    SYDays    NUMERIC DEFAULT 0,
    LYDays    NUMERIC DEFAULT 0,
    XCGZDays  NUMERIC DEFAULT 0,
    XCWHDays  NUMERIC DEFAULT 0,
    yzhours   NUMERIC DEFAULT 0,
    xclydays  NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_TJS (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    TJYear     INTEGER DEFAULT 0,
    TJSeason   INTEGER DEFAULT 0,
    TJDate     VARCHAR(255),
    ZDDays     NUMERIC DEFAULT 0,
    WHDays     NUMERIC DEFAULT 0,
    WHDays1    NUMERIC DEFAULT 0,
    WHDays2    NUMERIC DEFAULT 0,
    WHDays3    NUMERIC DEFAULT 0,
    CKDays     NUMERIC DEFAULT 0,
    CKDays1    NUMERIC DEFAULT 0,
    CKDays2    NUMERIC DEFAULT 0,
    CKDays3    NUMERIC DEFAULT 0,
    SYDays     NUMERIC DEFAULT 0,
    SYDays1    NUMERIC DEFAULT 0,
    SYDays2    NUMERIC DEFAULT 0,
    SYDays3    NUMERIC DEFAULT 0,
    LYDays     NUMERIC DEFAULT 0,
    LYDays1    NUMERIC DEFAULT 0,
    LYDays2    NUMERIC DEFAULT 0,
    LYDays3    NUMERIC DEFAULT 0,
    XCGZDays   NUMERIC DEFAULT 0,
    XCGZDays1  NUMERIC DEFAULT 0,
    XCGZDays2  NUMERIC DEFAULT 0,
    XCGZDays3  NUMERIC DEFAULT 0,
    XCWHDays   NUMERIC DEFAULT 0,
    XCWHDays1  NUMERIC DEFAULT 0,
    XCWHDays2  NUMERIC DEFAULT 0,
    XCWHDays3  NUMERIC DEFAULT 0,
    yzhours    NUMERIC DEFAULT 0,
    yzhours1   NUMERIC DEFAULT 0,
    yzhours2   NUMERIC DEFAULT 0,
    yzhours3   NUMERIC DEFAULT 0,
    xclydays   NUMERIC DEFAULT 0,
    xclydays1  NUMERIC DEFAULT 0,
    xclydays2  NUMERIC DEFAULT 0,
    xclydays3  NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_TJY (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    TJYear     INTEGER DEFAULT 0,
    WHDays     NUMERIC DEFAULT 0,
    WHDays1    NUMERIC DEFAULT 0,
    WHDays2    NUMERIC DEFAULT 0,
    WHDays3    NUMERIC DEFAULT 0,
    WHDays4    NUMERIC DEFAULT 0,
    CKDays     NUMERIC DEFAULT 0,
    CKDays1    NUMERIC DEFAULT 0,
    CKDays2    NUMERIC DEFAULT 0,
    CKDays3    NUMERIC DEFAULT 0,
    CKDays4    NUMERIC DEFAULT 0,
    SYDays     NUMERIC DEFAULT 0,
    SYDays1    NUMERIC DEFAULT 0,
    SYDays2    NUMERIC DEFAULT 0,
    SYDays3    NUMERIC DEFAULT 0,
    SYDays4    NUMERIC DEFAULT 0,
    LYDays     NUMERIC DEFAULT 0,
    LYDays1    NUMERIC DEFAULT 0,
    LYDays2    NUMERIC DEFAULT 0,
    LYDays3    NUMERIC DEFAULT 0,
    LYDays4    NUMERIC DEFAULT 0,
    XCGZDays   NUMERIC DEFAULT 0,
    XCGZDays1  NUMERIC DEFAULT 0,
    XCGZDays2  NUMERIC DEFAULT 0,
    XCGZDays3  NUMERIC DEFAULT 0,
    XCGZDays4  NUMERIC DEFAULT 0,
    XCWHDays   NUMERIC DEFAULT 0,
    XCWHDays1  NUMERIC DEFAULT 0,
    XCWHDays2  NUMERIC DEFAULT 0,
    XCWHDays3  NUMERIC DEFAULT 0,
    XCWHDays4  NUMERIC DEFAULT 0,
    yzhours    NUMERIC DEFAULT 0,
    yzhours1   NUMERIC DEFAULT 0,
    yzhours2   NUMERIC DEFAULT 0,
    yzhours3   NUMERIC DEFAULT 0,
    yzhours4   NUMERIC DEFAULT 0,
    xclydays   NUMERIC DEFAULT 0,
    xclydays1  NUMERIC DEFAULT 0,
    xclydays2  NUMERIC DEFAULT 0,
    xclydays3  NUMERIC DEFAULT 0,
    xclydays4  NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_TypeX (
    ID         INTEGER NOT NULL,
    EquipType  VARCHAR(255),
    Name       VARCHAR(255),
    Data       INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_WX (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    BillCode    VARCHAR(255),
    WXDate      VARCHAR(20),
    WXEndDate   VARCHAR(20),
    WXType      VARCHAR(255),
    WXState     VARCHAR(255),
    BYType      VARCHAR(255),
    WXCorpType  VARCHAR(255),
    RelID       INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_WXJH (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    JHType      INTEGER DEFAULT 0,
    JHState     INTEGER DEFAULT 0,
    Period      NUMERIC DEFAULT 0,
    PeriodUnit  VARCHAR(255),
    DateL       VARCHAR(20),
    DateN       VARCHAR(20),
    PRIMARY KEY (ID)
);

CREATE TABLE Equip_YX (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    DateL       VARCHAR(20),
    DateN       VARCHAR(20),
    Period      NUMERIC DEFAULT 0,
    BY1         VARCHAR(255),
    BY2         VARCHAR(255),
    PeriodUnit  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE EquipMent (
    ID             INTEGER NOT NULL,
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    SName          VARCHAR(255),
    OrderNo        INTEGER DEFAULT 0,
    ObjID          INTEGER DEFAULT 0,
    GroupID        INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    RelID          INTEGER DEFAULT 0,
    BillMan        VARCHAR(255),
    BillCode       VARCHAR(255),
    BarCode        VARCHAR(255),
    AuthMan        VARCHAR(255),
    AuthDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    LrDate         VARCHAR(20),
    BookInDate     VARCHAR(20),
    JDDate         VARCHAR(20),
    RelPath        VARCHAR(255),
    ContB          {BLOB},
    GBCode         VARCHAR(255),
    XHType         VARCHAR(255),
    Factory        VARCHAR(255),
    BuildDate      VARCHAR(20),
    UseDepartment  VARCHAR(255),
    NewDepartMent  VARCHAR(255),
    BGMan          VARCHAR(255),
    Address        VARCHAR(255),
    ProjName       VARCHAR(255),
    UseState       VARCHAR(255),
    WXState        VARCHAR(255),
    JYState        VARCHAR(255),
    JYResult       VARCHAR(255),
    JYZSCode       VARCHAR(255),
    JYDateL        VARCHAR(20),
    JYDateN        VARCHAR(20),
    JYPeriod       VARCHAR(255),
    DBState        VARCHAR(255),
    DelReason      VARCHAR(255),
    EditDate       VARCHAR(20),
    BeginDate      VARCHAR(20),
    UseYears       NUMERIC DEFAULT 0,
    DayRent        NUMERIC DEFAULT 0,
    Amount         NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_GZDetail (
    ID            INTEGER NOT NULL,
    ObjID         INTEGER DEFAULT 0,
    EmpID         INTEGER DEFAULT 0,
    EmpCode       VARCHAR(255),
    EmpMan        VARCHAR(255),
    IDCard        VARCHAR(255),
    HeadShip      VARCHAR(255),
    TechPost      VARCHAR(255),
    Department    VARCHAR(255),
    GZBankNumber  VARCHAR(255),
    Signer        VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_GZSZ (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_GZZT (
    ID       INTEGER NOT NULL,
    ZTID     INTEGER DEFAULT 0,
    Name     VARCHAR(255),
    GZDate   VARCHAR(20),
    GZYear   INTEGER DEFAULT 0,
    GZMonth  INTEGER DEFAULT 0,
    GZDays   INTEGER DEFAULT 0,
    IsJZ     INTEGER DEFAULT 0,
    QQDays   NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_ZTB (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_ZTDetail (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    Code       VARCHAR(255),
    Name       VARCHAR(255),
    OrderNo    INTEGER DEFAULT 0,
    Width      INTEGER DEFAULT 0,
    Alignment  INTEGER DEFAULT 0,
    Format     VARCHAR(255),
    DataType   INTEGER DEFAULT 0,
    TypeF      INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_ZTRYB (
    ID     INTEGER NOT NULL,
    ZTID   INTEGER DEFAULT 0,
    EmpID  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    OrderNo        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel_BKKD (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    GroupName      VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    RelBillCode    VARCHAR(255),
    CusArea        VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel_Group (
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

CREATE TABLE Hotel_Order (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    GroupName      VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel_SFB (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    GroupName      VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel_XFMX (
    ID            INTEGER NOT NULL,
    BillCode      VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    CLCode        VARCHAR(255),
    CLName        VARCHAR(255),
    ObjID         INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RowLevel      INTEGER DEFAULT 0,
    IOType        INTEGER DEFAULT 0,
    MtlType       INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ColorID       INTEGER DEFAULT 0,
    SizeGroupID   INTEGER DEFAULT 0,
    ColorGroupID  INTEGER DEFAULT 0,
    RelOrderType  INTEGER DEFAULT 0,
    AgioFlag      INTEGER DEFAULT 0,
    TDFlag        INTEGER DEFAULT 0,
    IsRoom        INTEGER DEFAULT 0,
    RateType      INTEGER DEFAULT 0,
    UseDate       INTEGER DEFAULT 0,
    StopJS        INTEGER DEFAULT 0,
    HourJF        INTEGER DEFAULT 0,
    PrintFlag     INTEGER DEFAULT 0,
    EditFlag      INTEGER DEFAULT 0,
    ParentCode    VARCHAR(255),
    BarCode       VARCHAR(255),
    Color         VARCHAR(255),
    SizeEx        VARCHAR(255),
    PinPai        VARCHAR(255),
    PiHao         VARCHAR(255),
    FCode         VARCHAR(255),
    SNPre         VARCHAR(255),
    SNLen         VARCHAR(255),
    PosCode       VARCHAR(255),
    MoneyType     VARCHAR(255),
    SName         VARCHAR(255),
    GroupName     VARCHAR(255),
    RelBillCode   VARCHAR(255),
    ProductArea   VARCHAR(255),
    Provide       VARCHAR(255),
    XHType        VARCHAR(255),
    Unit          VARCHAR(255),
    CodeEx        VARCHAR(255),
    DefaultCK     VARCHAR(255),
    BillMan       VARCHAR(255),
    EmpMan        VARCHAR(255),
    CKName        VARCHAR(255),
    FZUnit        VARCHAR(255),
    CusText1      VARCHAR(255),
    CusText2      VARCHAR(255),
    CusText3      VARCHAR(255),
    CusText4      VARCHAR(255),
    CusText5      VARCHAR(255),
    RelBillDate   VARCHAR(20),
    XFDate        VARCHAR(20),
    XQDate        VARCHAR(20),
    SJJHDate      VARCHAR(20),
    Amount        NUMERIC DEFAULT 0,
    AmountExec    NUMERIC DEFAULT 0,
    PDAmount      NUMERIC DEFAULT 0,
    UpAmount      NUMERIC DEFAULT 0,
    DownAmount    NUMERIC DEFAULT 0,
    Cess          NUMERIC DEFAULT 0,
    Agio          NUMERIC DEFAULT 0,
    JF            NUMERIC DEFAULT 0,
    SumJF         NUMERIC DEFAULT 0,
    JS            NUMERIC DEFAULT 0,
    CusVal1       NUMERIC DEFAULT 0,
    CusVal2       NUMERIC DEFAULT 0,
    CusVal3       NUMERIC DEFAULT 0,
    CJPrice       NUMERIC DEFAULT 0,
    OriginPrice   NUMERIC DEFAULT 0,
    BuyPrice      NUMERIC DEFAULT 0,
    CostPrice     NUMERIC DEFAULT 0,
    SalePrice     NUMERIC DEFAULT 0,
    Price         NUMERIC DEFAULT 0,
    Price1        NUMERIC DEFAULT 0,
    Price2        NUMERIC DEFAULT 0,
    SumCess       NUMERIC DEFAULT 0,
    SumP          NUMERIC DEFAULT 0,
    SumPEx        NUMERIC DEFAULT 0,
    Remark        TEXT,
    Memos         TEXT,
    XFRemark      VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel_YDGL (
    ID            INTEGER NOT NULL,
    BeginDate     VARCHAR(20),
    BillDate      VARCHAR(20),
    OrderCaption  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE Hotel_YJGL (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    GroupName      VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    RelBillCode    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_Auth (
    ID            INTEGER NOT NULL,
    OrderID       INTEGER DEFAULT 0,
    OrderType     INTEGER DEFAULT 0,
    OrderCaption  VARCHAR(255),
    TableName     VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    ObjID         INTEGER DEFAULT 0,
    DBInputID     INTEGER DEFAULT 0,
    HTCode        VARCHAR(255),
    ProjName      VARCHAR(255),
    Cont          TEXT,
    BillCode      VARCHAR(255),
    BillMan       VARCHAR(255),
    BillDate      VARCHAR(20),
    FlowCurStep   VARCHAR(255),
    FlowState     VARCHAR(255),
    AuthMan       VARCHAR(255),
    AuthDate      VARCHAR(20),
    AuthResult    VARCHAR(255),
    AuthMemo      TEXT,
    FileName      VARCHAR(255),
    RelPath       VARCHAR(255),
    FilePath      VARCHAR(255),
    FileExt       VARCHAR(255),
    FileLength    INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_AUTHTemp (
    AuthRequire   VARCHAR(255),
    OrderType     INTEGER DEFAULT 0,
    OrderCaption  VARCHAR(255),
    NeedAuth      INTEGER DEFAULT 0
);

CREATE TABLE HT_CBF (
    ID     INTEGER NOT NULL,
    ObjID  INTEGER DEFAULT 0,
    RGF    NUMERIC DEFAULT 0,
    CLF    NUMERIC DEFAULT 0,
    FBF    NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_CBG (
    ID      INTEGER NOT NULL,
    ObjID   INTEGER DEFAULT 0,
    BGDate  VARCHAR(20),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_CLGY (
    ID      INTEGER NOT NULL,
    ObjID   INTEGER DEFAULT 0,
    CLDate  VARCHAR(20),
    CLGY    VARCHAR(255),
    SumP    NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FBJH (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_ANLY (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_DSQD (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_GCZJ (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_GQX (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_GSHY (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_GXB (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_GZZB (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    SDate    VARCHAR(20),
    EDate    VARCHAR(20),
    GCState  VARCHAR(255),
    PerExec  NUMERIC DEFAULT 0,
    JDMemo   TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_SGFA (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_FJ_YZSP (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    ZCIOType    VARCHAR(255),
    YZCode      VARCHAR(255),
    DepartMent  VARCHAR(255),
    JCState     VARCHAR(255),
    JCDate      VARCHAR(20),
    LYMan       VARCHAR(255),
    ProjName    VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_GD (
    ID      INTEGER NOT NULL,
    ObjID   INTEGER DEFAULT 0,
    GDDate  VARCHAR(20),
    GDCode  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_Group (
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

CREATE TABLE HT_JDGL (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    SDate    VARCHAR(20),
    EDate    VARCHAR(20),
    GCState  VARCHAR(255),
    PerExec  NUMERIC DEFAULT 0,
    JDMemo   TEXT,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_SCS (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    EmpMan1  VARCHAR(255),
    EmpMan2  VARCHAR(255),
    EmpMan3  VARCHAR(255),
    EmpMan4  VARCHAR(255),
    EmpMan5  VARCHAR(255),
    EmpMan6  VARCHAR(255),
    EmpMan7  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_SFB (
    ID         INTEGER NOT NULL,
    ObjID      INTEGER DEFAULT 0,
    SSMoney    NUMERIC DEFAULT 0,
    SSDate     VARCHAR(20),
    GCJSState  VARCHAR(255),
    KPMoney    NUMERIC DEFAULT 0,
    SFKName    VARCHAR(255),
    YSMoney    NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_SFJH (
    ID           INTEGER NOT NULL,
    ObjID        INTEGER DEFAULT 0,
    SFKName      VARCHAR(255),
    YSMoney      NUMERIC DEFAULT 0,
    YSDate       VARCHAR(20),
    YiShouMoney  NUMERIC DEFAULT 0,
    WSFMoney     NUMERIC DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE HT_SJSQD (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    Name        VARCHAR(255),
    SName       VARCHAR(255),
    OrderNo     INTEGER DEFAULT 0,
    ObjID       INTEGER DEFAULT 0,
    GroupID     INTEGER DEFAULT 0,
    ParentID    INTEGER DEFAULT 0,
    RelID       INTEGER DEFAULT 0,
    BillMan     VARCHAR(255),
    BillCode    VARCHAR(255),
    BarCode     VARCHAR(255),
    AuthMan     VARCHAR(255),
    AuthDate    VARCHAR(20),
    BillDate    VARCHAR(20),
    LrDate      VARCHAR(20),
    BookInDate  VARCHAR(20),
    JDDate      VARCHAR(20),
    RelPath     VARCHAR(255),
    ContB       {BLOB},
    PRIMARY KEY (ID)
);

CREATE TABLE HT_XMJS (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    AuthResult  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_YJS (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    JSMoney  NUMERIC DEFAULT 0,
    JSDate   VARCHAR(20),
    GCJSQK   VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_YZB (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    YZState     VARCHAR(255),
    ProjName    VARCHAR(255),
    DepartMent  VARCHAR(255),
    JCDate      VARCHAR(20),
    LYMan       VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_ZLZW (
    ID      INTEGER NOT NULL,
    ObjID   INTEGER DEFAULT 0,
    ZLCode  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HT_ZWB (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    ZLState  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE HTB (
    ID            INTEGER NOT NULL,
    Code          VARCHAR(255),
    Name          VARCHAR(255),
    SName         VARCHAR(255),
    OrderNo       INTEGER DEFAULT 0,
    ObjID         INTEGER DEFAULT 0,
    GroupID       INTEGER DEFAULT 0,
    ParentID      INTEGER DEFAULT 0,
    RelID         INTEGER DEFAULT 0,
    BillMan       VARCHAR(255),
    BillCode      VARCHAR(255),
    BarCode       VARCHAR(255),
    AuthMan       VARCHAR(255),
    AuthDate      VARCHAR(20),
    BillDate      VARCHAR(20),
    LrDate        VARCHAR(20),
    BookInDate    VARCHAR(20),
    JDDate        VARCHAR(20),
    RelPath       VARCHAR(255),
    ContB         {BLOB},
    BeginDate     VARCHAR(20),
    TotalPrice    NUMERIC DEFAULT 0,
    AuthMoney     NUMERIC DEFAULT 0,
    prjmanager    VARCHAR(255),
    department    VARCHAR(255),
    deptcode      VARCHAR(255),
    cont          TEXT,
    gcaddress     VARCHAR(255),
    jsdw          VARCHAR(255),
    CorpCountry   VARCHAR(255),
    CorpProvince  VARCHAR(255),
    CorpCity      VARCHAR(255),
    GCType        VARCHAR(255),
    SBIOType      INTEGER DEFAULT 0,
    SumJSMoney    NUMERIC DEFAULT 0,
    SumWJSMoney   NUMERIC DEFAULT 0,
    SumYSFMoney   NUMERIC DEFAULT 0,
    SumWSFMoney   NUMERIC DEFAULT 0,
    SumKPMoney    NUMERIC DEFAULT 0,
    GCJSQK        VARCHAR(255),
    GCJSState     VARCHAR(255),
    CLGY          VARCHAR(255),
    SumCLCB       NUMERIC DEFAULT 0,
    SumRGF        NUMERIC DEFAULT 0,
    SumCLF        NUMERIC DEFAULT 0,
    SumFBF        NUMERIC DEFAULT 0,
    LR            NUMERIC DEFAULT 0,
    PerExec       NUMERIC DEFAULT 0,
    GCState       VARCHAR(255),
    JDMemo        TEXT,
    KGDate        VARCHAR(20),
    WGDate        VARCHAR(20),
    WGState       VARCHAR(255),
    BGDate        VARCHAR(20),
    GDCode        VARCHAR(255),
    GDDate        VARCHAR(20),
    ZLList        TEXT,
    AuthResult    VARCHAR(255),
    FlowState     VARCHAR(255),
    FlowCurStep   VARCHAR(255),
    AuthManList   VARCHAR(255),
    ZLCode        VARCHAR(255),
    EndDate       VARCHAR(20),
    HTSFType      INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE OA_AUTH (
    ID           INTEGER NOT NULL,
    ObjID        INTEGER DEFAULT 0,
    AuthDate     VARCHAR(20),
    FlowState    VARCHAR(255),
    FlowCurStep  VARCHAR(255),
    AuthResult   VARCHAR(255),
    FlowCurNo    INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE OA_AuthStep (
    ID           {IDENTITY},
    DBID         INTEGER DEFAULT 0,
    ObjID        INTEGER DEFAULT 0,
    stepname     VARCHAR(255),
    stepno       INTEGER DEFAULT 0,
    AuthTime     VARCHAR(20),
    AuthMan      VARCHAR(255),
    AuthResult   VARCHAR(255),
    AuthNote     VARCHAR(255),
    NextAuthMan  VARCHAR(255)
);

CREATE TABLE OA_FlowDB (
    DBID    INTEGER NOT NULL,
    FlowID  INTEGER DEFAULT 0,
    PRIMARY KEY (DBID)
);

CREATE TABLE OA_FlowDetail (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    OrderNo  INTEGER DEFAULT 0,
    Name     VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE OA_FlowList (
    ID       INTEGER NOT NULL,
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE OA_FlowStep (
    ObjID   INTEGER NOT NULL,
    StepNo  INTEGER NOT NULL,
    Name    VARCHAR(255),
    PRIMARY KEY (ObjID, StepNo)
);

CREATE TABLE YL_Hotel (
    ID          INTEGER NOT NULL,
    Code        VARCHAR(255),
    State       INTEGER DEFAULT 0,
    BillCode    VARCHAR(255),
    ParentID    INTEGER DEFAULT 0,
    ParentCode  VARCHAR(255),
    PRIMARY KEY (ID)
);

CREATE TABLE YL_JS (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    JSState  VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE YL_SP (
    ID             INTEGER NOT NULL,
    ObjID          INTEGER DEFAULT 0,
    ParentID       INTEGER DEFAULT 0,
    OrderType      INTEGER DEFAULT 0,
    State          INTEGER DEFAULT 0,
    YZDays         INTEGER DEFAULT 0,
    XZDays         INTEGER DEFAULT 0,
    AutoCancel     INTEGER DEFAULT 0,
    FlagF          INTEGER DEFAULT 0,
    AmountBed      INTEGER DEFAULT 0,
    CanHourJF      INTEGER DEFAULT 0,
    HourJF         INTEGER DEFAULT 0,
    CusCount       INTEGER DEFAULT 0,
    RateType       INTEGER DEFAULT 0,
    IsHotel        INTEGER DEFAULT 0,
    ParentCode     VARCHAR(255),
    BillCode       VARCHAR(255),
    Code           VARCHAR(255),
    Name           VARCHAR(255),
    RoomTel        VARCHAR(255),
    GateKeyCode    VARCHAR(255),
    Address        VARCHAR(255),
    BillMan        VARCHAR(255),
    RZState        VARCHAR(255),
    OutDepartMent  VARCHAR(255),
    InDepartMent   VARCHAR(255),
    EmpMan         VARCHAR(255),
    OrderCaption   VARCHAR(255),
    InvoiceFlag    VARCHAR(255),
    JSState        VARCHAR(255),
    SKMode         VARCHAR(255),
    FKMode         VARCHAR(255),
    Sex            VARCHAR(255),
    CusSource      VARCHAR(255),
    CusType        VARCHAR(255),
    CusGrade       VARCHAR(255),
    CustomerCode   VARCHAR(255),
    Customer       VARCHAR(255),
    CorpName       VARCHAR(255),
    CusAddress     VARCHAR(255),
    Tel            VARCHAR(255),
    IDClass        VARCHAR(255),
    IDNumber       VARCHAR(255),
    InCK           VARCHAR(255),
    OutCK          VARCHAR(255),
    InAccount      VARCHAR(255),
    OutAccount     VARCHAR(255),
    Custom1        VARCHAR(255),
    Custom2        VARCHAR(255),
    Custom3        VARCHAR(255),
    Custom4        VARCHAR(255),
    Custom5        VARCHAR(255),
    BeginDate      VARCHAR(20),
    EndDate        VARCHAR(20),
    YDLKDate       VARCHAR(20),
    BillDate       VARCHAR(20),
    RemainTimes    VARCHAR(20),
    MinConsume     NUMERIC DEFAULT 0,
    MaxMans        NUMERIC DEFAULT 0,
    Agio           NUMERIC DEFAULT 0,
    Cess           NUMERIC DEFAULT 0,
    PriceDay       NUMERIC DEFAULT 0,
    PriceHalf      NUMERIC DEFAULT 0,
    PriceHour      NUMERIC DEFAULT 0,
    PriceYJ        NUMERIC DEFAULT 0,
    OriginPrice    NUMERIC DEFAULT 0,
    Price          NUMERIC DEFAULT 0,
    TotalSumHK     NUMERIC DEFAULT 0,
    TotalPrice     NUMERIC DEFAULT 0,
    YJMoney        NUMERIC DEFAULT 0,
    DJQMoney       NUMERIC DEFAULT 0,
    SSMoney        NUMERIC DEFAULT 0,
    QDMoney        NUMERIC DEFAULT 0,
    SKMoney        NUMERIC DEFAULT 0,
    YHMoney        NUMERIC DEFAULT 0,
    BKZFMoney      NUMERIC DEFAULT 0,
    ZLMoney        NUMERIC DEFAULT 0,
    Remark         TEXT,
    OrderNo        INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE YL_SPGroup (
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

-- Keys and look-ups.

CREATE UNIQUE INDEX ux_JXC_CK_Name ON JXC_CK (Name);
CREATE UNIQUE INDEX ux_Pub_Customer_Code ON Pub_Customer (Code);
CREATE INDEX ix_Pub_Customer_Name ON Pub_Customer (Name);
CREATE INDEX ix_Pub_Customer_GroupID ON Pub_Customer (GroupID);
CREATE UNIQUE INDEX ux_Pub_Vender_Code ON Pub_Vender (Code);
CREATE INDEX ix_Pub_Vender_Name ON Pub_Vender (Name);
CREATE INDEX ix_Pub_Vender_GroupID ON Pub_Vender (GroupID);
CREATE UNIQUE INDEX ux_Member_Code ON Member (Code);
CREATE INDEX ix_Member_Name ON Member (Name);
CREATE INDEX ix_Member_GroupID ON Member (GroupID);
CREATE INDEX ix_Mem_Pay_ObjID ON Mem_Pay (ObjID);
CREATE INDEX ix_Mem_Optometry_ObjID ON Mem_Optometry (ObjID);
CREATE INDEX ix_RS_Employee_Code ON RS_Employee (Code);
CREATE INDEX ix_Pub_CJImg_ObjID ON Pub_CJImg (ObjID);
CREATE INDEX ix_Pub_TypeList_Code ON Pub_TypeList (Code);
CREATE INDEX ix_Pub_TypeDetail_ObjID ON Pub_TypeDetail (ObjID);
CREATE INDEX ix_Pub_ParmSet_Code ON Pub_ParmSet (Code);
CREATE UNIQUE INDEX ux_Sys_Info_Code ON Sys_Info (lower(Code));
CREATE UNIQUE INDEX ux_Sys_Users_Name ON Sys_Users (Name);
CREATE INDEX ix_Sys_Roles_Code ON Sys_Roles (Code);
CREATE INDEX ix_Sys_Roles_ParentID ON Sys_Roles (ParentID);
CREATE INDEX ix_Sys_Log_BillCode ON Sys_Log (BillCode);
CREATE INDEX ix_JXC_CKCJBPH_CKName ON JXC_CKCJBPH (CKName, CLCode, PiHao);

CREATE UNIQUE INDEX ux_JXC_Order_Code ON JXC_Order (Code);
CREATE INDEX ix_JXC_Order_OrderType ON JXC_Order (OrderType, BillDate);
-- Bill lists read a kind's bills of a period in date order.
CREATE INDEX ix_JXC_Order_Dated ON JXC_Order (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_JXC_Order_RelBillCode ON JXC_Order (RelBillCode);
CREATE INDEX ix_JXC_Order_CustomerCode ON JXC_Order (CustomerCode);
CREATE INDEX ix_JXC_OrderCJB_BillCode ON JXC_OrderCJB (BillCode);
CREATE INDEX ix_JXC_OrderCJB_CLCode ON JXC_OrderCJB (CLCode);
CREATE INDEX ix_JXC_OrderCJB_RelBillCode ON JXC_OrderCJB (RelBillCode);
CREATE INDEX ix_JXC_OrderAuth_BillCode ON JXC_OrderAuth (BillCode);

CREATE UNIQUE INDEX ux_JXC_IOCK_Code ON JXC_IOCK (Code);
CREATE INDEX ix_JXC_IOCK_OrderType ON JXC_IOCK (OrderType, BillDate);
CREATE INDEX ix_JXC_IOCK_Dated ON JXC_IOCK (OrderType, BillDate, ID, FlagE);
-- Receivables and payables lists read their bills in the partners' order.
CREATE INDEX ix_JXC_IOCK_Partner ON JXC_IOCK (OrderType, CustomerCode, Customer, Vender, BillDate, ID, FlagE);
CREATE INDEX ix_JXC_IOCK_RelBillCode ON JXC_IOCK (RelBillCode);
CREATE INDEX ix_JXC_IOCK_CustomerCode ON JXC_IOCK (CustomerCode);
-- A party's totals are summed from its bills at every save: read from this
-- index alone, without the bill heads.
CREATE INDEX ix_JXC_IOCK_PartyTotals ON JXC_IOCK (CustomerCode, OrderType, Customer, Vender, FlagE, TotalPrice, InOutType);
CREATE INDEX ix_JXC_IOCK_ObjID ON JXC_IOCK (ObjID);
-- A held user's money reads the warehouses of the bills its lines settle.
CREATE INDEX ix_JXC_IOCK_CodeCK ON JXC_IOCK (Code, InCK, OutCK);
CREATE INDEX ix_JXC_IOCKCJB_BillCode ON JXC_IOCKCJB (BillCode);
CREATE INDEX ix_JXC_IOCKCJB_CLCode ON JXC_IOCKCJB (CLCode);
CREATE INDEX ix_JXC_IOCKCJB_CKName ON JXC_IOCKCJB (CKName, CLCode);
CREATE INDEX ix_JXC_IOCKCJB_RelBillCode ON JXC_IOCKCJB (RelBillCode);
CREATE INDEX ix_JXC_IOCKCJBAnti_BillCode ON JXC_IOCKCJBAnti (BillCode, CLCode);
CREATE INDEX ix_JXC_IOCKCJBAnti_AntiCode ON JXC_IOCKCJBAnti (AntiCode);
-- The stored stock of one goods item over its warehouses (posting a bill).
CREATE INDEX ix_JXC_CKCJB_CLCode ON JXC_CKCJB (CLCode);

CREATE UNIQUE INDEX ux_JXC_SFB_Code ON JXC_SFB (Code);
CREATE INDEX ix_JXC_SFB_OrderType ON JXC_SFB (OrderType, BillDate);
CREATE INDEX ix_JXC_SFB_Dated ON JXC_SFB (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_JXC_SFB_RelBillCode ON JXC_SFB (RelBillCode);
CREATE INDEX ix_JXC_SFB_CustomerCode ON JXC_SFB (CustomerCode);
-- What a party paid or was paid, summed at every save from this index alone.
CREATE INDEX ix_JXC_SFB_PartyTotals ON JXC_SFB (CustomerCode, OrderType, Customer, Vender, FlagE, TotalPrice);
CREATE INDEX ix_JXC_SFDetail_BillCode ON JXC_SFDetail (BillCode);
CREATE INDEX ix_JXC_SFDetail_RelBillCode ON JXC_SFDetail (RelBillCode);
-- A held user's money reads each money bill's lines in one pass.
CREATE INDEX ix_JXC_SFDetail_Share ON JXC_SFDetail (BillCode, RelBillCode, BCSFMoney);

CREATE UNIQUE INDEX ux_JXC_SQD_Code ON JXC_SQD (Code);
CREATE INDEX ix_JXC_SQD_OrderType ON JXC_SQD (OrderType, BillDate);
CREATE INDEX ix_JXC_SQD_Dated ON JXC_SQD (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_JXC_SQDetail_BillCode ON JXC_SQDetail (BillCode);
CREATE INDEX ix_JXC_SQDetail_RelBillCode ON JXC_SQDetail (RelBillCode);

CREATE UNIQUE INDEX ux_SC_JHD_Code ON SC_JHD (Code);
CREATE INDEX ix_SC_JHD_Dated ON SC_JHD (OrderType, BillDate, ID, FlagE);
CREATE UNIQUE INDEX ux_SC_JGD_Code ON SC_JGD (Code);
CREATE INDEX ix_SC_JGD_Dated ON SC_JGD (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_SC_JGD_RelBillCode ON SC_JGD (RelBillCode);
CREATE INDEX ix_SC_JGDetail_BillCode ON SC_JGDetail (BillCode);
CREATE UNIQUE INDEX ux_SC_FYD_Code ON SC_FYD (Code);
CREATE INDEX ix_SC_FYD_Dated ON SC_FYD (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_SC_FYDetail_BillCode ON SC_FYDetail (BillCode);
CREATE UNIQUE INDEX ux_SC_YSD_Code ON SC_YSD (Code);
CREATE INDEX ix_SC_YSD_Dated ON SC_YSD (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_SC_YSDetail_BillCode ON SC_YSDetail (BillCode);
CREATE UNIQUE INDEX ux_CW_Cert_Code ON CW_Cert (Code);
CREATE INDEX ix_CW_Cert_Dated ON CW_Cert (OrderType, BillDate, ID, FlagE);
CREATE INDEX ix_CW_CertDetail_BillCode ON CW_CertDetail (BillCode);
CREATE INDEX ix_Hotel_XFMX_BillCode ON Hotel_XFMX (BillCode);
-- The guest of a consumption line is read by its bill's number (v_cjXF).
CREATE INDEX ix_Hotel_BKKD_BillCode ON Hotel_BKKD (BillCode);
-- The project audit list reads the audits of a period, the latest first.
CREATE INDEX ix_HT_Auth_BillDate ON HT_Auth (BillDate DESC, ID);

-- Goods with the code and name of their group, for goods look-ups.
CREATE VIEW v_PubCJB AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM Pub_CJB M
LEFT JOIN Pub_CJGroup G ON G.ID = M.GroupID;

-- Goods consumed at the front desk that leave stock: consumption lines of
-- catalogue goods (not rooms, room fees or services), with the guest of
-- their bill. They leave on their consumption day at the cost they were sold
-- at. Both stock views below take them from here.
CREATE VIEW v_cjXF AS
SELECT X.*,
       (SELECT MAX(B.Customer) FROM Hotel_BKKD B WHERE B.BillCode = X.BillCode) AS Customer,
       (SELECT MAX(B.CustomerCode) FROM Hotel_BKKD B WHERE B.BillCode = X.BillCode) AS CustomerCode
FROM Hotel_XFMX X
WHERE COALESCE(X.IsRoom, 0) = 0 AND COALESCE(X.MtlType, 0) NOT IN (1, 2, 6)
  AND X.CLCode IN (SELECT Code FROM Pub_CJB);

-- Stock ledger: one row per stock movement of a goods line. Stock of a goods
-- item in a warehouse is Sum(Amount * IOType). A transfer has an outgoing and
-- an incoming line. Void bills and removed lines are left out, and so are the
-- bill types that move no goods: consignment settlements (45; the goods left
-- with the consignment) and price adjustments (54). Goods consumed at the
-- front desk (v_cjXF) go out as type 0, "消费". LineID is the line's own id
-- (unique within its bill).
CREATE VIEW v_cjkc AS
SELECT L.CKName, L.CLCode, L.CLName, L.Unit, L.XHType, L.CodeEx, L.Color, L.SizeEx,
       L.PinPai, L.PiHao, L.BarCode, L.BillCode, L.OrderNo, H.BillDate, H.OrderType,
       H.OrderCaption, H.Customer, H.Vender, H.CustomerCode, L.IOType, L.Amount,
       L.CostPrice, L.Price, L.CJPrice, L.OriginPrice, L.SumP, L.SumCess,
       L.CusVal1, L.CusVal2, L.CusVal3, L.CusText1, L.CusText2, L.CusText3,
       L.FCode, L.PosCode, L.CusText4, L.CusText5, L.Memos, L.Remark,
       H.InDepartMent, H.OutDepartMent, L.ID AS LineID
FROM JXC_IOCKCJB L
INNER JOIN JXC_IOCK H ON H.Code = L.BillCode
WHERE COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1
  AND H.OrderType NOT IN (45, 54)
UNION ALL
SELECT X.CKName, X.CLCode, X.CLName, X.Unit, X.XHType, X.CodeEx, X.Color, X.SizeEx,
       X.PinPai, X.PiHao, X.BarCode, X.BillCode, X.OrderNo, X.XFDate, 0, '消费',
       X.Customer, NULL, X.CustomerCode, -1, X.Amount,
       X.CostPrice, X.Price, X.CJPrice, X.OriginPrice, X.SumP, X.SumCess,
       X.CusVal1, X.CusVal2, X.CusVal3, X.CusText1, X.CusText2, X.CusText3,
       X.FCode, X.PosCode, X.CusText4, X.CusText5, X.Memos, X.Remark,
       NULL, NULL, X.ID
FROM v_cjXF X;

-- Every line that moves goods, with its head, as v_cjkc counts them (stock
-- check, cost averaging, references, batch numbers, printing): the lines of
-- valid stock bills, those of types 45 and 54 kept but moving nothing, so
-- that Sum(Amount * IOType) agrees with v_cjkc; and the goods consumed at the
-- front desk (v_cjXF), which carry of a head their bill's number, type 0
-- ("消费"), the day and the guest. Line ids are unique within each table,
-- not across both.
CREATE VIEW v_cjIO AS
SELECT L.ID, L.BillCode, L.OrderNo, L.CLCode, L.CLName, L.ObjID, L.ParentID,
       L.RowLevel,
       CASE WHEN H.OrderType IN (45, 54) THEN 0 ELSE L.IOType END AS IOType,
       L.MtlType, L.GroupID, L.ColorID, L.SizeGroupID, L.ColorGroupID, L.RelOrderType,
       L.AgioFlag, L.TDFlag, L.IsRoom, L.RateType, L.UseDate, L.StopJS, L.HourJF,
       L.PrintFlag, L.EditFlag, L.ParentCode, L.BarCode, L.Color, L.SizeEx, L.PinPai,
       L.PiHao, L.FCode, L.SNPre, L.SNLen, L.PosCode, L.MoneyType, L.SName,
       L.GroupName, L.RelBillCode, L.ProductArea, L.Provide, L.XHType, L.Unit,
       L.CodeEx, L.DefaultCK, L.BillMan, L.EmpMan, L.CKName, L.FZUnit, L.CusText1,
       L.CusText2, L.CusText3, L.CusText4, L.CusText5, L.RelBillDate, L.XFDate,
       L.XQDate, L.SJJHDate, L.Amount, L.AmountExec, L.PDAmount, L.UpAmount,
       L.DownAmount, L.Cess, L.Agio, L.JF, L.SumJF, L.JS, L.CusVal1, L.CusVal2,
       L.CusVal3, L.CJPrice, L.OriginPrice, L.BuyPrice, L.CostPrice, L.SalePrice,
       L.Price, L.Price1, L.Price2, L.SumCess, L.SumP, L.SumPEx, L.Remark, L.Memos,
       L.IsZZCX,
       H.Code, H.OrderType, H.OrderCaption, H.BillDate, H.AuthDate, H.JHDate,
       H.DHDate, H.OldCode, H.HTCode, H.ProjName, H.CheckCode, H.InDepartMent,
       H.OutDepartMent, H.InAccount, H.OutAccount, H.InCK, H.OutCK, H.Branch,
       H.CustomerCode, H.Vender, H.Customer, H.LinkMan, H.LinkCall, H.CorpAddress,
       H.CorpFax, H.HeadShip, H.EmpCode, H.BGMan, H.YSMan, H.AuthMan, H.DDState,
       H.InvoiceType, H.ChangeType, H.SHType, H.JHAddress, H.SKMode, H.FKMode,
       H.SKTypeT, H.FKTypeT, H.TKTypeT, H.AgioType, H.SRType, H.ZCType, H.Custom1,
       H.Custom2, H.Custom3, H.Custom4, H.Custom5, H.JSTypeEx, H.CheckFlag, H.FlagE,
       H.FlagF, H.FlagY, H.InOutType, H.JHQX, H.SKType, H.FKType, H.TKType,
       H.JSType, H.SFKTimeLimit, H.ZZCXType, H.TotalJF, H.YHAgio, H.TotalPrice,
       H.YUSFK, H.RealSFMoney, H.YSFMoney, H.YTMoney
FROM JXC_IOCKCJB L
INNER JOIN JXC_IOCK H ON H.Code = L.BillCode
WHERE COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1
UNION ALL
SELECT X.ID, X.BillCode, X.OrderNo, X.CLCode, X.CLName, X.ObjID, X.ParentID, X.RowLevel, -1,
       X.MtlType, X.GroupID, X.ColorID, X.SizeGroupID, X.ColorGroupID, X.RelOrderType, X.AgioFlag,
       X.TDFlag, X.IsRoom, X.RateType, X.UseDate, X.StopJS, X.HourJF, X.PrintFlag, X.EditFlag,
       X.ParentCode, X.BarCode, X.Color, X.SizeEx, X.PinPai, X.PiHao, X.FCode, X.SNPre, X.SNLen,
       X.PosCode, X.MoneyType, X.SName, X.GroupName, X.RelBillCode, X.ProductArea, X.Provide,
       X.XHType, X.Unit, X.CodeEx, X.DefaultCK, X.BillMan, X.EmpMan, X.CKName, X.FZUnit,
       X.CusText1, X.CusText2, X.CusText3, X.CusText4, X.CusText5, X.RelBillDate, X.XFDate,
       X.XQDate, X.SJJHDate, X.Amount, X.AmountExec, X.PDAmount, X.UpAmount, X.DownAmount, X.Cess,
       X.Agio, X.JF, X.SumJF, X.JS, X.CusVal1, X.CusVal2, X.CusVal3, X.CJPrice, X.OriginPrice,
       X.BuyPrice, X.CostPrice, X.SalePrice, X.Price, X.Price1, X.Price2, X.SumCess, X.SumP,
       X.SumPEx, X.Remark, X.Memos, 0,
       X.BillCode, 0, '消费', X.XFDate, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, NULL, NULL, X.CustomerCode, NULL, X.Customer, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
FROM v_cjXF X;

-- Purchase side: receipts (31), purchase returns (33), estimated receipts (35)
-- and cash purchases (36). IOType 1 into stock, -1 out.
CREATE VIEW v_cjStock AS
SELECT L.ID, L.BillCode, L.OrderNo, L.CLCode, L.CLName, L.Unit, L.XHType, L.CodeEx,
       L.Color, L.SizeEx, L.PinPai, L.PiHao, L.BarCode, L.CKName, L.IOType, L.Amount,
       L.AmountExec, L.Price, L.CostPrice, L.CJPrice, L.OriginPrice, L.Agio, L.Cess,
       L.SumP, L.SumCess, L.RelBillCode, L.RelOrderType, L.CusVal1, L.CusVal2,
       L.CusVal3, L.CusText1, L.CusText2, L.CusText3, L.Remark,
       H.BillDate, H.OrderType, H.OrderCaption, H.Vender, H.Customer,
       H.CustomerCode, H.BillMan, H.CheckFlag
FROM JXC_IOCKCJB L
INNER JOIN JXC_IOCK H ON H.Code = L.BillCode
WHERE COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1
  AND H.OrderType IN (31, 33, 35, 36);

-- Sales side: issues (41), sales returns (42), cash sales (44), consignment
-- settlements (45), member sales (46) and spectacle orders (48). IOType -1 out,
-- 1 back; SumPReal and SumCessReal count sales positive and returns negative.
CREATE VIEW v_cjSale AS
SELECT L.ID, L.BillCode, L.OrderNo, L.CLCode, L.CLName, L.Unit, L.XHType, L.CodeEx,
       L.Color, L.SizeEx, L.PinPai, L.PiHao, L.BarCode, L.CKName, L.IOType, L.Amount,
       L.AmountExec, L.Price, L.CostPrice, L.CJPrice, L.OriginPrice, L.Agio, L.Cess,
       L.SumP, L.SumCess, L.RelBillCode, L.RelOrderType, L.CusVal1, L.CusVal2,
       L.CusVal3, L.CusText1, L.CusText2, L.CusText3, L.Remark,
       -1 * L.IOType * L.SumP AS SumPReal, -1 * L.IOType * L.SumCess AS SumCessReal,
       H.BillDate, H.OrderType, H.OrderCaption, H.Vender, H.Customer,
       H.CustomerCode, H.BillMan, H.CheckFlag
FROM JXC_IOCKCJB L
INNER JOIN JXC_IOCK H ON H.Code = L.BillCode
WHERE COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1
  AND H.OrderType IN (41, 42, 44, 45, 46, 48);

-- Movements on partners' accounts, as the party totals count them: issues and
-- sales returns (41, 42) and receipts (81) for customers; purchase receipts and
-- returns (31, 33) and payments (71) for vendors.
CREATE VIEW v_ysfb AS
SELECT H.Customer, CAST(NULL AS VARCHAR(255)) AS Vender, H.CustomerCode, H.BillDate,
       H.Code AS BillCode, H.OrderType,
       -1 * H.InOutType * H.TotalPrice AS TotalPriceIn, CAST(0 AS NUMERIC) AS TotalPriceOut
FROM JXC_IOCK H
WHERE COALESCE(H.FlagE, 0) > -1 AND H.OrderType IN (41, 42)
UNION ALL
SELECT CAST(NULL AS VARCHAR(255)), H.Vender, H.CustomerCode, H.BillDate, H.Code, H.OrderType,
       H.InOutType * H.TotalPrice, CAST(0 AS NUMERIC)
FROM JXC_IOCK H
WHERE COALESCE(H.FlagE, 0) > -1 AND H.OrderType IN (31, 33)
UNION ALL
SELECT H.Customer, CAST(NULL AS VARCHAR(255)), H.CustomerCode, H.BillDate, H.Code, H.OrderType,
       CAST(0 AS NUMERIC), H.TotalPrice
FROM JXC_SFB H
WHERE COALESCE(H.FlagE, 0) > -1 AND H.OrderType = 81
UNION ALL
SELECT CAST(NULL AS VARCHAR(255)), H.Vender, H.CustomerCode, H.BillDate, H.Code, H.OrderType,
       CAST(0 AS NUMERIC), H.TotalPrice
FROM JXC_SFB H
WHERE COALESCE(H.FlagE, 0) > -1 AND H.OrderType = 71;

-- Money movements on cash and bank accounts: the receiving account of a money
-- bill gains its total, the paying account loses it.
CREATE VIEW v_sfbUnion AS
SELECT H.InAccount AS AccountName, H.BillDate, H.Code AS BillCode, H.OrderType,
       H.TotalPrice AS TotalPriceReal, H.TotalPrice AS TotalPriceIn,
       CAST(0 AS NUMERIC) AS TotalPriceOut
FROM JXC_SFB H
WHERE COALESCE(H.FlagE, 0) > -1 AND H.InAccount <> ''
UNION ALL
SELECT H.OutAccount, H.BillDate, H.Code, H.OrderType,
       -1 * H.TotalPrice, CAST(0 AS NUMERIC), H.TotalPrice
FROM JXC_SFB H
WHERE COALESCE(H.FlagE, 0) > -1 AND H.OutAccount <> '';

-- Payment-request lines with their head.
CREATE VIEW v_JXC_SQDetail AS
SELECT D.*, H.Code, H.OrderType, H.OrderCaption, H.BillDate, H.AuthDate, H.JHDate,
       H.DHDate, H.OldCode, H.HTCode, H.ProjName, H.CheckCode, H.MoneyType,
       H.InDepartMent, H.OutDepartMent, H.InAccount, H.OutAccount, H.InCK, H.OutCK,
       H.Branch, H.CustomerCode, H.Vender, H.Customer, H.LinkMan, H.LinkCall,
       H.CorpAddress, H.CorpFax, H.HeadShip, H.EmpCode, H.EmpMan, H.BGMan, H.YSMan,
       H.BillMan, H.AuthMan, H.DDState, H.InvoiceType, H.ChangeType, H.SHType,
       H.JHAddress, H.SKMode, H.FKMode, H.SKTypeT, H.FKTypeT, H.TKTypeT, H.AgioType,
       H.SRType, H.ZCType, H.Custom1, H.Custom2, H.Custom3, H.Custom4, H.Custom5,
       H.JSTypeEx, H.CheckFlag, H.FlagE, H.FlagF, H.FlagY, H.InOutType, H.JHQX,
       H.SKType, H.FKType, H.TKType, H.JSType, H.SFKTimeLimit, H.ZZCXType, H.ObjID,
       H.Agio, H.Cess, H.TotalJF, H.YHAgio, H.TotalPrice, H.YUSFK, H.RealSFMoney
FROM JXC_SQDetail D
INNER JOIN JXC_SQD H ON H.Code = D.BillCode
WHERE COALESCE(H.FlagE, 0) > -1;

-- Record lists with their group.
CREATE VIEW v_member AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM Member M
LEFT JOIN Mem_Group G ON G.ID = M.GroupID;

CREATE VIEW v_pub_customer AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM Pub_Customer M
LEFT JOIN Pub_CusGroup G ON G.ID = M.GroupID;

CREATE VIEW v_rs_employee AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM RS_Employee M
LEFT JOIN RS_EmpGroup G ON G.ID = M.GroupID;

CREATE VIEW v_htb AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM HTB M
LEFT JOIN HT_Group G ON G.ID = M.GroupID;

CREATE VIEW v_EquipMent AS
SELECT G.Code AS GroupCode, G.Name AS GroupName, M.*
FROM EquipMent M
LEFT JOIN Equip_Group G ON G.ID = M.GroupID;

-- Prescriptions with their member.
CREATE VIEW v_mem_optometry AS
SELECT O.*, M.Code AS MemCode, M.Name AS MemName, M.Phone
FROM Mem_Optometry O
LEFT JOIN Member M ON M.ID = O.ObjID;

-- Equipment movements and inspections.
CREATE VIEW v_Equip_IOD AS
SELECT D.*, M.BillCode, M.BillDate, M.ProjName, M.ZCIOType
FROM Equip_IOD D
INNER JOIN Equip_IOM M ON M.ID = D.PID;

CREATE VIEW v_Equip_IODOut AS
SELECT * FROM v_Equip_IOD WHERE ZCIOType = '借出';

CREATE VIEW v_Equip_JYJH AS
SELECT J.*, E.Code, E.Name, E.BarCode, E.XHType, E.UseDepartment, E.BGMan, E.UseState,
       E.GroupID
FROM Equip_JYJH J
LEFT JOIN EquipMent E ON E.ID = J.ObjID;

CREATE VIEW v_Equip_JYJLD AS
SELECT D.*, M.JYDate, M.JYState, M.BillCode
FROM Equip_JYJLD D
INNER JOIN Equip_JYJLM M ON M.ID = D.PID;

CREATE VIEW v_Equip_SYD AS
SELECT * FROM Equip_SYD;

CREATE VIEW v_htzlb AS
SELECT Code, ZLCode, BeginDate, EndDate, HTSFType FROM HTB;

-- Front-desk rooms and consumption.
CREATE VIEW v_Hotel AS
SELECT R.*, G.Name AS GroupName
FROM Hotel R
LEFT JOIN Hotel_Group G ON G.ID = R.ObjID;

CREATE VIEW v_HotelXF AS
SELECT X.*, B.Code, B.Customer, B.BillDate, B.EndDate, B.RZState
FROM Hotel_XFMX X
INNER JOIN Hotel_BKKD B ON B.BillCode = X.BillCode;

CREATE VIEW v_YL_SP AS
SELECT S.*, G.Name AS GroupName
FROM YL_SP S
LEFT JOIN YL_SPGroup G ON G.ID = S.ObjID;

-- Bill engine: money and voucher lines carry the void mark of their bill as
-- the goods line tables do.
ALTER TABLE JXC_SFDetail ADD COLUMN EditFlag INTEGER DEFAULT 0;
ALTER TABLE CW_CertDetail ADD COLUMN EditFlag INTEGER DEFAULT 0;

-- Pictures and attachments of members (the member's picture tab).
CREATE TABLE Mem_Img (
    ID          INTEGER NOT NULL,
    ObjID       INTEGER DEFAULT 0,
    FilePath    VARCHAR(255),
    FileName    VARCHAR(255),
    FileExt     VARCHAR(255),
    RelPath     VARCHAR(255),
    FileLength  INTEGER DEFAULT 0,
    ContB       {BLOB},
    OrderNo     INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);
-- The approvers of a flow step (names separated by ","; empty: anyone with the approve right).
ALTER TABLE OA_FlowStep ADD COLUMN AuthMan VARCHAR(255);

-- Two-level types: banks that pay salaries with the columns of their transfer
-- files, and voucher memo texts by kind.
CREATE TABLE GZ_Bank (
    ID           INTEGER NOT NULL,
    Code         VARCHAR(255),
    Name         VARCHAR(255),
    BankAccount  VARCHAR(255),
    FileFormat   VARCHAR(255),
    OrderNo      INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE GZ_BankDetail (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    Width    INTEGER DEFAULT 0,
    Format   VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE CW_ZYGroup (
    ID       INTEGER NOT NULL,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE CW_ZY (
    ID       INTEGER NOT NULL,
    ObjID    INTEGER DEFAULT 0,
    Code     VARCHAR(255),
    Name     VARCHAR(255),
    OrderNo  INTEGER DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE INDEX ix_GZ_BankDetail_ObjID ON GZ_BankDetail (ObjID);
CREATE INDEX ix_CW_ZY_ObjID ON CW_ZY (ObjID);
