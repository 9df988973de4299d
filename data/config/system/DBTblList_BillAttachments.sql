-- Entry layouts of a bill's attachments (增加/修改 in the bill list's attachment pane):
-- 516 for orders, 517 for every other bill. The file is chosen with the "..." button
-- of FilePath, which fills its name and extension; the record's folder is the bill's
-- number below "单据附件".

INSERT INTO DBTblList (ID, ParentID, SoftID, GridType, tblName, Caption, Name, Rows, Cols, RowHeight, ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight, AutoCode, PreCode, Format, DateField, RptFileName, ParentPath, NeedAuth, MsgID, TableView, TGField, PropType, TableGroup, GridTypeC, StrNavIndex) VALUES
  (516, 0, 0, 516, 'JXC_OrderFJ', '单据附件', '单据附件', 2, 6, 300, 2000, 1000, 100, 60, 0, '', '', '', '', '单据附件', 0, 0, '', '', 0, '', 0, ''),
  (517, 0, 0, 517, 'JXC_IOCKFJ', '单据附件', '单据附件', 2, 6, 300, 2000, 1000, 100, 60, 0, '', '', '', '', '单据附件', 0, 0, '', '', 0, '', 0, '');

INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, HasButton, IsMultiLine, CmbStyle, IsLocked, "notnull", DataFormat, DataType) VALUES
  (51651, 516, 516, 1, 2, '文件', '@文件', 'FilePath', 0, 1, 3, 1, 0, 0, 0, 1, 0, 0),
  (51652, 516, 516, 2, 2, '文件名', '@文件名', 'FileName', 0, 1, 1, 0, 0, 0, 1, 0, 0, 0),
  (51653, 516, 516, 2, 4, '类型', '@类型', 'FileExt', 0, 1, 1, 0, 0, 0, 1, 0, 0, 0),
  (51751, 517, 517, 1, 2, '文件', '@文件', 'FilePath', 0, 1, 3, 1, 0, 0, 0, 1, 0, 0),
  (51752, 517, 517, 2, 2, '文件名', '@文件名', 'FileName', 0, 1, 1, 0, 0, 0, 1, 0, 0, 0),
  (51753, 517, 517, 2, 4, '类型', '@类型', 'FileExt', 0, 1, 1, 0, 0, 0, 1, 0, 0, 0);
