-- The line grids of the front-desk kinds. Opening and booking list their rooms in the line grid
-- (2113), where a room's list price, discount, price and hourly charge are edited; adding
-- consumption, the check-out and the counter sale list the consumption lines (2105), whose
-- pop-up menu returns, gives, times and re-counts them. The room price in the opening's head
-- is shown, not typed: it follows the discount, and each room's price is its row's.

INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, ChineseName) VALUES
  (2105, 60, 1, 300, 0, 'Hotel_XFMX', '前台消费明细'),
  (2113, 60, 1, 300, 0, 'Hotel', '前台开单房间');

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (210501, 2105, 'ID', 'ID', 'ID', 700, 5, 7, '0', 1, 1, 0, 0, 0, 1),
  (210502, 2105, 'CLCode', '编号', '编号', 1200, 8, 1, '', 0, 2, 0, 0, 0, 1),
  (210503, 2105, 'CLName', '消费项目', '消费项目', 2000, 8, 1, '', 0, 3, 0, 0, 0, 1),
  (210504, 2105, 'Unit', '单位', '单位', 600, 8, 1, '', 0, 4, 0, 0, 0, 1),
  (210505, 2105, 'Amount', '数量', '数量', 800, 5, 7, '0.00', 0, 5, 0, 0, 0, 1),
  (210506, 2105, 'OriginPrice', '原价', '原价', 1000, 5, 7, '#,##0.00', 0, 6, 0, 0, 0, 1),
  (210507, 2105, 'Agio', '折扣', '折扣', 700, 5, 7, '0.00', 0, 7, 0, 0, 0, 1),
  (210508, 2105, 'Price', '单价', '单价', 1000, 5, 7, '#,##0.00', 0, 8, 0, 0, 0, 1),
  (210509, 2105, 'SumP', '金额', '金额', 1100, 5, 7, '#,##0.00', 0, 9, 0, 0, 0, 1),
  (210510, 2105, 'SumHK', '原价金额', '原价金额', 1100, 5, 7, '#,##0.00', 1, 10, 0, 0, 0, 1),
  (210511, 2105, 'CJPrice', '不含税单价', '不含税单价', 1000, 5, 7, '#,##0.00', 1, 11, 0, 0, 0, 1),
  (210512, 2105, 'Cess', '税率', '税率', 700, 5, 7, '0.00', 1, 12, 0, 0, 0, 1),
  (210513, 2105, 'CodeEx', '技师', '技师', 800, 8, 1, '', 0, 13, 0, 0, 0, 1),
  (210514, 2105, 'CusText2', '技师姓名', '技师姓名', 900, 8, 1, '', 0, 14, 0, 0, 0, 1),
  (210515, 2105, 'XFDate', '消费时间', '消费时间', 1800, 8, 1, '', 0, 15, 0, 0, 0, 1),
  (210516, 2105, 'Remark', '备注', '备注', 1800, 8, 1, '', 0, 16, 0, 0, 0, 1),
  (211301, 2113, 'Code', '房号', '房号', 900, 8, 1, '', 0, 1, 0, 0, 0, 1),
  (211302, 2113, 'Name', '名称', '名称', 1200, 8, 1, '', 0, 2, 0, 0, 0, 1),
  (211303, 2113, 'GroupName', '类型', '类型', 1000, 8, 1, '', 0, 3, 0, 0, 0, 1),
  (211304, 2113, 'PriceDay', '日价', '日价', 900, 5, 7, '#,##0.00', 0, 4, 0, 0, 0, 1),
  (211305, 2113, 'PriceHour', '钟点价', '钟点价', 900, 5, 7, '#,##0.00', 0, 5, 0, 0, 0, 1),
  (211306, 2113, 'HourJF', '钟点计费', '钟点计费', 900, 11, 4, '', 0, 6, 0, 0, 0, 1),
  (211307, 2113, 'OriginPrice', '原价', '原价', 900, 5, 7, '#,##0.00', 0, 7, 0, 0, 0, 1),
  (211308, 2113, 'Agio', '折扣', '折扣', 700, 5, 7, '0.00', 0, 8, 0, 0, 0, 1),
  (211309, 2113, 'Price', '房价', '房价', 900, 5, 7, '#,##0.00', 0, 9, 0, 0, 0, 1),
  (211310, 2113, 'RateType', '计费方式', '计费方式', 900, 3, 7, '0', 1, 10, 0, 0, 0, 1);

UPDATE OrderList SET ChildGridType = 2113 WHERE ID IN (2101, 2102, 2601, 2602);
-- The expense bill lists its fee lines as the expense bill of the cash book does (grid 8) and
-- keeps them in the money-line table under its number.
UPDATE OrderList SET ChildGridType = 8, TableProp = 'JXC_SFDetail' WHERE ID IN (2108, 2608);
UPDATE OrderList SET ChildGridType = 2105 WHERE ID IN (2103, 2105, 2209, 2603, 2605, 2609);
UPDATE OrderField SET IsLocked = 1 WHERE ID IN (210207, 260207);

-- The check-out takes vouchers against the bill; an expense is paid to a vendor, looked up by
-- its code.
INSERT INTO OrderField (ID, ObjID, OrderType, Name, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, HasButton, IsMultiLine, CmbStyle, IsLocked, "notnull", DataFormat, DataType) VALUES
  (210515, 2105, 2105, '代金券', 11205, 5, 6, '代金券', '@代金券', 'djqmoney', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (260515, 2605, 2605, '代金券', 11705, 5, 6, '代金券', '@代金券', 'djqmoney', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (210805, 2108, 2108, '供应商', 11208, 2, 4, '供应商', '@供应商', 'vender', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (260805, 2608, 2608, '供应商', 11708, 2, 4, '供应商', '@供应商', 'vender', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (1120515, 11205, 'djqmoney', '代金券', '代金券', 1200, 8, 1, '', 0, 15, 0, 0, 0, 1),
  (1170515, 11705, 'djqmoney', '代金券', '代金券', 1200, 8, 1, '', 0, 15, 0, 0, 0, 1),
  (1120805, 11208, 'vender', '供应商', '供应商', 1200, 8, 1, '', 0, 5, 0, 0, 0, 1),
  (1170805, 11708, 'vender', '供应商', '供应商', 1200, 8, 1, '', 0, 5, 0, 0, 0, 1);
