-- The payroll period grid (8001): the periods of a payroll set.
-- GridDisp.ID is GridType * 100 + the column's place.

INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, ChineseName) VALUES
  (8001, 60, 1, 300, 0, 'GZ_GZZT', '工资帐套');

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (800101, 8001, 'ID', 'ID', 'ID', 600, 5, 7, '', 1, 1, 0, 0, 0, 1),
  (800102, 8001, 'ZTID', '帐套类型', '帐套类型', 600, 5, 7, '', 1, 2, 0, 0, 0, 1),
  (800103, 8001, 'Name', '工资帐套', '工资帐套', 1600, 8, 1, '', 0, 3, 0, 0, 0, 1),
  (800104, 8001, 'GZYear', '年份', '年份', 800, 5, 7, '', 0, 4, 0, 0, 0, 1),
  (800105, 8001, 'GZMonth', '月份', '月份', 800, 5, 7, '', 0, 5, 0, 0, 0, 1),
  (800106, 8001, 'GZDays', '本月天数', '本月天数', 1000, 5, 7, '', 0, 6, 0, 0, 0, 1),
  (800107, 8001, 'QQDays', '出勤天数', '出勤天数', 1000, 5, 7, '#,##0.##', 0, 7, 0, 0, 0, 1),
  (800108, 8001, 'IsJZ', '已结账', '已结账', 800, 11, 4, '', 0, 8, 0, 0, 0, 1),
  (800109, 8001, 'IsDft', '默认', '默认', 800, 11, 4, '', 0, 9, 0, 0, 0, 1),
  (800110, 8001, 'GZDate', '建立日期', '建立日期', 1200, 7, 4, 'yyyy-MM-dd', 0, 10, 0, 0, 0, 1);
