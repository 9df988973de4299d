-- The list of projects (contracts, HTB) that the records window shows as the project
-- picker of the project settlement audit.

INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, ChineseName) VALUES
  (4001, 60, 1, 300, 0, 'HTB', '工程项目');

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (400101, 4001, 'ID', 'ID', 'ID', 700, 5, 7, '0', 1, 1, 0, 0, 0, 1),
  (400102, 4001, 'Code', '项目编号', '项目编号', 1400, 8, 1, '', 0, 2, 1, 1, 0, 1),
  (400103, 4001, 'Name', '项目名称', '项目名称', 2600, 8, 1, '', 0, 3, 0, 1, 0, 1),
  (400104, 4001, 'GroupID', '分组', '分组', 700, 5, 7, '0', 1, 4, 0, 0, 0, 1),
  (400105, 4001, 'GCType', '项目类型', '项目类型', 1200, 8, 1, '', 0, 5, 0, 1, 0, 1),
  (400106, 4001, 'prjmanager', '项目经理', '项目经理', 1200, 8, 1, '', 0, 6, 0, 1, 0, 1),
  (400107, 4001, 'BeginDate', '开始日期', '开始日期', 1100, 7, 4, 'yyyy-MM-dd', 0, 7, 0, 0, 0, 1),
  (400108, 4001, 'EndDate', '结束日期', '结束日期', 1100, 7, 4, 'yyyy-MM-dd', 0, 8, 0, 0, 0, 1),
  (400109, 4001, 'WGState', '完工状态', '完工状态', 1000, 8, 1, '', 0, 9, 0, 1, 0, 1),
  (400110, 4001, 'TotalPrice', '合同金额', '合同金额', 1200, 5, 7, '#,##0.00', 0, 10, 0, 0, 0, 1);
