-- Print styles of the bill print-style designer: twelve cells per bill type, FieldNo =
-- (row - 1) * 3 + (pair - 1); rows 1 to 3 print above the lines, row 4 below them. Field is
-- "@" + the head field's name, Code that field's code.

INSERT INTO OrderStyle (OrderType, FieldNo, Title, Field, Code) VALUES
  (1, 0, '单据编号', '@单据编号', 'code'),
  (1, 1, '日期', '@日期', 'billdate'),
  (1, 2, '供应商', '@供应商', 'vender'),
  (1, 3, '经手人', '@经手人', 'empman'),
  (1, 4, '到货日期', '@到货日期', 'dhdate'),
  (1, 5, '电话', '@电话', 'linkcall'),
  (1, 6, '备注', '@备注', 'remark'),
  (1, 7, '', '', ''),
  (1, 8, '', '', ''),
  (1, 9, '金额合计', '@金额合计', 'totalprice'),
  (1, 10, '制单人', '@制单人', 'billman'),
  (1, 11, '审核人', '@审核人', 'authman'),
  (41, 0, '单据编号', '@单据编号', 'code'),
  (41, 1, '日期', '@日期', 'billdate'),
  (41, 2, '客户', '@客户', 'customer'),
  (41, 3, '出库仓库', '@出库仓库', 'outck'),
  (41, 4, '营业员', '@营业员', 'empman'),
  (41, 5, '收款方式', '@收款方式', 'skmode'),
  (41, 6, '备注', '@备注', 'remark'),
  (41, 7, '', '', ''),
  (41, 8, '', '', ''),
  (41, 9, '金额合计', '@金额合计', 'totalprice'),
  (41, 10, '制单人', '@制单人', 'billman'),
  (41, 11, '审核人', '@审核人', 'authman');
