-- The left side of the front-desk kinds. Rooms are listed in a grid at check-out, joining
-- and releasing (RelGridType 11220); the rooms chosen to join or release fill the line grid
-- (ChildGridType 11221). Adding consumption and the counter sale show the goods groups and
-- goods in the navigation tree (TableGroup, TableGroupEx).

INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, ChineseName) VALUES
  (11220, 60, 1, 300, 0, 'Hotel', '前台房间列表'),
  (11221, 60, 1, 300, 0, 'Hotel', '前台选中房间');

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (1122001, 11220, 'code', '房号', '房号', 1000, 8, 1, '', 0, 1, 0, 0, 0, 1),
  (1122002, 11220, 'name', '名称', '名称', 700, 8, 1, '', 0, 2, 0, 0, 0, 1),
  (1122003, 11220, 'groupname', '类型', '类型', 800, 8, 1, '', 0, 3, 0, 0, 0, 1),
  (1122004, 11220, 'billcode', '单号', '单号', 1900, 8, 1, '', 0, 4, 0, 0, 0, 1),
  (1122005, 11220, 'customer', '客人', '客人', 800, 8, 1, '', 0, 5, 0, 0, 0, 1),
  (1122006, 11220, 'id', 'ID', 'ID', 0, 3, 1, '', 1, 6, 0, 0, 0, 1),
  (1122101, 11221, 'code', '房号', '房号', 1200, 8, 1, '', 0, 1, 0, 0, 0, 1),
  (1122102, 11221, 'name', '名称', '名称', 1500, 8, 1, '', 0, 2, 0, 0, 0, 1),
  (1122103, 11221, 'groupname', '类型', '类型', 1200, 8, 1, '', 0, 3, 0, 0, 0, 1),
  (1122104, 11221, 'billcode', '单号', '单号', 2000, 8, 1, '', 0, 4, 0, 0, 0, 1),
  (1122105, 11221, 'customer', '客人', '客人', 1200, 8, 1, '', 0, 5, 0, 0, 0, 1);

UPDATE OrderList SET RelGridType = 11220 WHERE ID IN (2105, 2106, 2107, 2605, 2606, 2607);
UPDATE OrderList SET ChildGridType = 11221 WHERE ID IN (2106, 2107, 2606, 2607);
UPDATE OrderList SET TableGroup = 'Pub_CJGroup', TableGroupEx = 'Pub_CJB' WHERE ID IN (2103, 2209, 2603, 2609);
