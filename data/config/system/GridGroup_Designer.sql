-- Module groups of the layout designer's design-database mode: one per record module
-- (the SoftID of its DBTblList rows), listed in OrderNo order.

INSERT INTO GridGroup (ID, Name, OrderNo) VALUES
  (1, '供应商', 1),
  (2, '客户资料', 2),
  (3, '会员资料', 3),
  (4, '合同', 4),
  (5, '验光档案', 5),
  (6, '固定资产', 6),
  (7, '员工资料', 7);
