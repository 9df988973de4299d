-- Chart reports: configured queries whose rows are the wedges of a pie chart
-- (columns Name and SumCount), shown beside the result grid.

INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (9408, 2, 6, '商品销售额构成', '', ',2,9408', 0, 0, 0, 9408, 0, 'select clname as name, sum(sumpreal) as sumcount from v_cjsale group by clname order by sumcount desc', 0, 'BillDate', '', 1, 0, 1, '商品销售额构成.tab', '', 0, 0),
  (9409, 3, 14, '仓库库存构成', '', ',3,9409', 0, 0, 0, 9409, 0, 'select ckname as name, sum(amount * iotype) as sumcount from v_cjkc group by ckname order by ckname', 4, 'BillDate', '', 1, 0, 1, '仓库库存构成.tab', '', 0, 0);

INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, ChineseName) VALUES
  (9408, 60, 1, 300, 0, 'v_cjSale', '商品销售额构成'),
  (9409, 60, 1, 300, 0, 'v_cjkc', '仓库库存构成');

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (940801, 9408, 'Name', '商品名称', '商品名称', 2400, 8, 1, '', 0, 1, 0, 0, 0, 1),
  (940802, 9408, 'SumCount', '销售额', '销售额', 1400, 5, 7, '#,##0.00', 0, 2, 0, 0, 0, 1),
  (940901, 9409, 'Name', '仓库', '仓库', 2400, 8, 1, '', 0, 1, 1, 0, 0, 1),
  (940902, 9409, 'SumCount', '库存数量', '库存数量', 1400, 5, 7, '0.00', 0, 2, 0, 0, 0, 1);
