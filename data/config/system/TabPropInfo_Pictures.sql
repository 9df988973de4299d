-- The member's photos and attached files (pictures page, grid 1002), after the
-- member's other tabs.

INSERT INTO TabPropInfo (ID, SoftID, ObjID, OrderNo, TabData, GridType, GridChild, HasToolBar, TabVisible, TabCaption, TableName, ChildTableName, ViewName, GridChildWidth, ControlType, OrderType) VALUES
  (12, 3, 0, 7, 0, 1002, 0, 1, 1, '照片附件', 'Mem_Img', '', '', 4000, 6, 0);
