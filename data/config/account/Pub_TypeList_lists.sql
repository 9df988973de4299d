-- Review opinions offered when a bill is reviewed (field "AuthCont").

INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, GridType, NotDropDown, OrderNo) VALUES
  (690, 1, 'AuthCont', '评审意见', '', '', 0, 0, 8);

INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo, InOutType, Agio, Remark) VALUES
  (6901, 690, '01', '同意', 1, 0, 0, ''),
  (6902, 690, '02', '不同意', 2, 0, 0, ''),
  (6903, 690, '03', '退回修改', 3, 0, 0, '');
