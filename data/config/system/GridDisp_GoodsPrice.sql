-- The dates a price-list row of a goods holds from and until, edited through the
-- date picker of the goods window's price tab.

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (2207, 22, 'BeginDate', '生效日期', '生效日期', 1100, 7, 1, 'yyyy-MM-dd', 0, 7, 0, 0, 0, 1),
  (2208, 22, 'EndDate', '截止日期', '截止日期', 1100, 7, 1, 'yyyy-MM-dd', 0, 8, 0, 0, 0, 1);
