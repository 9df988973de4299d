-- The front desk's pick lists in the records window: technicians (a service
-- takes a free one) and the rooms a room fee takes (a free one). Their grids
-- are the pickers' own (kind + 10).

INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, GridType, GridTypeG, GridTypeCmb, ViewName, ParentKey) VALUES
  (262, 'YL_JS', '技师', 'YL_JS', '', 272, 0, 0, '', 'ObjID'),
  (264, 'YL_Hotel', '包房', 'YL_Hotel', '', 274, 0, 0, '', 'ObjID');

INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, ChineseName) VALUES
  (272, 60, 1, 300, 0, 'YL_JS', '技师'),
  (274, 60, 1, 300, 0, 'YL_Hotel', '包房');

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (27201, 272, 'ID', 'ID', 'ID', 700, 5, 7, '0', 1, 1, 0, 0, 0, 1),
  (27202, 272, 'Code', '编号', '编号', 1200, 8, 1, '', 0, 2, 1, 1, 0, 1),
  (27203, 272, 'Name', '姓名', '姓名', 1600, 8, 1, '', 0, 3, 0, 1, 0, 1),
  (27204, 272, 'JSState', '状态', '状态', 900, 8, 1, '', 0, 4, 0, 1, 0, 1),
  (27205, 272, 'OrderNo', '轮单顺序', '轮单顺序', 1000, 5, 7, '0', 0, 5, 2, 0, 0, 1),
  (27401, 274, 'ID', 'ID', 'ID', 700, 5, 7, '0', 1, 1, 0, 0, 0, 1),
  (27402, 274, 'Code', '房号', '房号', 1200, 8, 1, '', 0, 2, 1, 1, 0, 1),
  (27403, 274, 'State', '状态', '状态', 900, 5, 7, '0', 0, 3, 0, 1, 0, 1),
  (27404, 274, 'BillCode', '单号', '单号', 1800, 8, 1, '', 0, 4, 0, 0, 0, 1);
