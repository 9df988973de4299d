-- The second template choice of the bill types whose bills the bill list prints
-- together: lines of several bills in one list. Written by data/report/make_templates.py.

INSERT INTO OrderDftRpt (ID, ObjID, OrderNo, FileName) VALUES
  (1031, 31, 2, '采购入库单(套打)'),
  (1033, 33, 2, '采购退货单(套打)'),
  (1035, 35, 2, '估价入库单(套打)'),
  (1036, 36, 2, '现款采购单(套打)'),
  (1041, 41, 2, '销售出库单(套打)'),
  (1042, 42, 2, '销售退货单(套打)'),
  (1043, 43, 2, '委托代销单(套打)'),
  (1044, 44, 2, '现款销售单(套打)'),
  (1045, 45, 2, '代销结算单(套打)'),
  (1046, 46, 2, '会员消费单(套打)'),
  (1047, 47, 2, '积分兑换单(套打)'),
  (1048, 48, 2, '配镜单(套打)'),
  (1051, 51, 2, '领料单(套打)'),
  (1052, 52, 2, '退料单(套打)'),
  (1053, 53, 2, '生产入库单(套打)'),
  (1054, 54, 2, '存货调价单(套打)'),
  (1055, 55, 2, '库存变更单(套打)'),
  (1056, 56, 2, '库存盘点单(套打)'),
  (1057, 57, 2, '库存调拨单(套打)'),
  (1058, 58, 2, '组装拆卸单(套打)');

-- The print template of each record entry layout, and its entry in the layout's
-- template list.
UPDATE DBTblList SET RptFileName = '供应商.tab', ParentPath = '档案' WHERE ID = 2001;
UPDATE DBTblList SET RptFileName = '客户资料.tab', ParentPath = '档案' WHERE ID = 3001;
UPDATE DBTblList SET RptFileName = '会员资料.tab', ParentPath = '会员' WHERE ID = 3002;
UPDATE DBTblList SET RptFileName = '充值记录.tab', ParentPath = '会员' WHERE ID = 3004;
UPDATE DBTblList SET RptFileName = '联系记录.tab', ParentPath = '档案' WHERE ID = 3005;
UPDATE DBTblList SET RptFileName = '会员换卡.tab', ParentPath = '档案' WHERE ID = 3008;
UPDATE DBTblList SET RptFileName = '员工资料.tab', ParentPath = '档案' WHERE ID = 7001;
UPDATE DBTblList SET RptFileName = '商品资料.tab', ParentPath = '档案' WHERE ID = 4;
UPDATE DBTblList SET RptFileName = '单据附件.tab', ParentPath = '单据附件' WHERE ID = 516;
UPDATE DBTblList SET RptFileName = '单据附件.tab', ParentPath = '单据附件' WHERE ID = 517;

INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName) VALUES
  (20011, 2001, 1, '供应商'),
  (30011, 3001, 1, '客户资料'),
  (30021, 3002, 1, '会员资料'),
  (30041, 3004, 1, '充值记录'),
  (30051, 3005, 1, '联系记录'),
  (30081, 3008, 1, '会员换卡'),
  (70011, 7001, 1, '员工资料'),
  (41, 4, 1, '商品资料'),
  (5161, 516, 1, '单据附件'),
  (5171, 517, 1, '单据附件');
