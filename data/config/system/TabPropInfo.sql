-- Property tabs of the records window's kinds. Members carry their prescriptions, spectacle
-- orders (bill type 48), consumption (46) and points-exchange (47) bills and payments;
-- customers their contact notes. Bill tabs sit on the member only, because deleting
-- a record deletes the rows its tabs list. A tab of ControlType 5 or 6 is guarded by the
-- right GridType + 10000. TabData 8 marks a bills tab whose selected bill shows its lines
-- (JXC_IOCKCJB) in the child grid. A rows tab whose grid shows columns of a view reads
-- that view (ViewName): the prescriptions show the member's card number, name and phone.

INSERT INTO TabPropInfo (ID, SoftID, ObjID, OrderNo, TabData, GridType, GridChild, HasToolBar, TabVisible, TabCaption, TableName, ChildTableName, ViewName, GridChildWidth, ControlType, OrderType) VALUES
  (1, 3, 0, 1, 0, 3002, 0, 1, 1, '基本信息', 'Member', '', '', 4000, 0, 0),
  (2, 3, 0, 2, 0, 9001, 0, 1, 1, '验光记录', 'Mem_Optometry', '', 'v_mem_optometry', 4000, 5, 0),
  (3, 3, 0, 3, 8, 9641, 9, 1, 1, '配镜单', 'JXC_IOCK', 'JXC_IOCKCJB', '', 4000, 5, 48),
  (4, 3, 0, 4, 8, 9646, 9, 1, 1, '消费记录', 'JXC_IOCK', 'JXC_IOCKCJB', '', 4000, 5, 46),
  (5, 3, 0, 5, 8, 9647, 9, 1, 1, '积分兑换', 'JXC_IOCK', 'JXC_IOCKCJB', '', 4000, 5, 47),
  (6, 3, 0, 6, 0, 3004, 0, 1, 1, '充值记录', 'Mem_Pay', '', '', 4000, 5, 0),
  (7, 2, 0, 1, 0, 3001, 0, 1, 1, '基本信息', 'Pub_Customer', '', '', 4000, 0, 0),
  (8, 2, 0, 2, 0, 3005, 0, 1, 1, '联系记录', 'CRM_RelInfo', '', '', 4000, 5, 0),
  (9, 1, 0, 1, 0, 2001, 0, 1, 1, '基本信息', 'Pub_Vender', '', '', 4000, 0, 0),
  (10, 7, 0, 1, 0, 7001, 0, 1, 1, '基本信息', 'RS_Employee', '', '', 4000, 0, 0),
  (11, 5, 0, 1, 0, 9001, 0, 0, 1, '基本信息', 'Mem_Optometry', '', '', 4000, 0, 0);
