-- Entry layout of the goods (grid 4): every field the goods list shows, with the second unit,
-- tax, stock limits and remark. The group is picked from the goods groups; the code is typed.

INSERT INTO DBTblList (ID, ParentID, SoftID, GridType, tblName, Caption, Name, Rows, Cols, RowHeight, ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight, AutoCode, PreCode, Format, DateField, RptFileName, ParentPath, NeedAuth, MsgID, TableView, TGField, PropType, TableGroup, GridTypeC, StrNavIndex) VALUES
  (4, 0, 60, 4, 'Pub_CJB', '商品资料', '商品资料', 10, 6, 300, 2000, 1000, 100, 60, 0, '', '', '', '', '', 0, 1245, '', 'GroupID', 0, 'Pub_CJGroup', 0, '');

INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, HasButton, IsMultiLine, CmbStyle, IsLocked, "notnull", DataFormat, DataType) VALUES
  (401, 4, 4, 1, 2, '商品编号', '@商品编号', 'Code', 0, 1, 1, 0, 0, 0, 0, 1, 0, 0),
  (402, 4, 4, 1, 4, '商品名称', '@商品名称', 'Name', 0, 1, 1, 0, 0, 0, 0, 1, 0, 0),
  (403, 4, 4, 1, 6, '助记码', '@助记码', 'SName', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (404, 4, 4, 2, 2, '条码', '@条码', 'BarCode', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (405, 4, 4, 2, 4, '单位', '@单位', 'Unit', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (406, 4, 4, 2, 6, '辅助单位', '@辅助单位', 'FZUnit', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (407, 4, 4, 3, 2, '型号规格', '@型号规格', 'XHType', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (408, 4, 4, 3, 4, '品牌', '@品牌', 'PinPai', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (409, 4, 4, 3, 6, '颜色', '@颜色', 'Color', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (410, 4, 4, 4, 2, '尺寸', '@尺寸', 'SizeEx', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (411, 4, 4, 4, 4, '材质', '@材质', 'CusText4', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (412, 4, 4, 4, 6, '膜层', '@膜层', 'CusText3', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (413, 4, 4, 5, 2, '类别', '@类别', 'GroupID', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (414, 4, 4, 5, 4, '商品类型', '@商品类型', 'MtlType', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (415, 4, 4, 5, 6, '折射率', '@折射率', 'CusVal1', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (416, 4, 4, 6, 2, '成本价', '@成本价', 'CostPrice', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (417, 4, 4, 6, 4, '零售价', '@零售价', 'SalePrice', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (418, 4, 4, 6, 6, '税率', '@税率', 'Cess', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (419, 4, 4, 7, 2, '价格1', '@价格1', 'Price1', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (420, 4, 4, 7, 4, '价格2', '@价格2', 'Price2', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (421, 4, 4, 7, 6, '设计', '@设计', 'CusText5', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (422, 4, 4, 8, 2, '库存上限', '@库存上限', 'UpAmount', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (423, 4, 4, 8, 4, '库存下限', '@库存下限', 'DownAmount', 0, 1, 1, 0, 0, 0, 0, 0, 0, 1),
  (424, 4, 4, 9, 2, '备注', '@备注', 'Remark', 0, 2, 3, 0, 0, 0, 0, 0, 0, 0);
