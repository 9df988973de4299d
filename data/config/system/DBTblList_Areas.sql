-- The customer layout's address area: choosing a province lists its cities, choosing a city
-- fills the post code.

UPDATE DBTblList SET Rows = 8 WHERE ID = 3001;

INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, HasButton, IsMultiLine, CmbStyle, IsLocked, "notnull", DataFormat, DataType) VALUES
  (300115, 3001, 3001, 8, 2, '省份', '@省份', 'CorpProvince', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (300116, 3001, 3001, 8, 4, '城市', '@城市', 'CorpCity', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
  (300117, 3001, 3001, 8, 6, '邮编', '@邮编', 'CorpPost', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
