-- Texts of the user interface and their English form, by kind.

INSERT INTO Lan_Group (ID, ParentID, Code, Name, OrderNo) VALUES
  (1, 0, '01', '菜单', 0),
  (2, 0, '02', '按钮', 1),
  (3, 0, '03', '提示', 2);

INSERT INTO Lan_Text (ID, ObjID, Code, Name, LanText, OrderNo) VALUES
  (1, 1, 'mnuFile', '文件', 'File', 0),
  (2, 1, 'mnuGoods', '商品资料', 'Goods', 1),
  (3, 1, 'mnuCustomer', '客户资料', 'Customers', 2),
  (4, 1, 'mnuMember', '会员资料', 'Members', 3),
  (5, 1, 'mnuHelp', '帮助', 'Help', 4),
  (6, 2, 'Add', '增加', 'Add', 0),
  (7, 2, 'Edit', '修改', 'Edit', 1),
  (8, 2, 'Delete', '删除', 'Delete', 2),
  (9, 2, 'Save', '保存', 'Save', 3),
  (10, 2, 'Exit', '退出', 'Exit', 4),
  (11, 3, 'ExitAsk', '确定要退出系统吗？', 'Exit the program?', 0),
  (12, 3, 'NoData', '没有可查询的数据！', 'No data found.', 1);
