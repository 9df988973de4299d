-- Print-template choices of the report window's template box (ObjID = report id);
-- the files lie in the folder of the report's first-level group.
INSERT INTO AnlyDftRptFile (ID, ObjID, OrderNo, FileName) VALUES
  (1, 73, 1, '商品进销存汇总'),
  (2, 73, 2, '进销存汇总(简)'),
  (3, 75, 1, '进销存汇总(简)'),
  (4, 75, 2, '商品进销存汇总'),
  (5, 74, 1, '分仓进销存汇总'),
  (6, 74, 2, '分类进销存明细'),
  (7, 413, 1, '商品明细账'),
  (8, 413, 2, '商品明细账(二)'),
  (9, 415, 1, '商品明细账(二)'),
  (10, 415, 2, '商品明细账');
