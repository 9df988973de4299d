-- Warehouses. Bills and stock refer to a warehouse by its name. 门店仓 is the default one.

INSERT INTO JXC_CK (ID, Code, Name, SName, OrderNo) VALUES
  (1, '01', '门店仓', 'MDC', 1),
  (2, '02', '加工仓', 'JGC', 2),
  (3, '03', '隐形眼镜仓', 'YXYJC', 3);
