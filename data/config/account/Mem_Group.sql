-- Group trees of members, customers, vendors and staff: the root "所有" and a few groups.

INSERT INTO Mem_Group (ID, ParentID, Code, Name, OrderNo, IsHide, RelKey) VALUES
  (1, 0, '', '所有', 1, 0, ',1'),
  (2, 1, '01', '门店会员', 2, 0, ',1,2'),
  (3, 1, '02', '团体会员', 3, 0, ',1,3');
INSERT INTO Pub_CusGroup (ID, ParentID, Code, Name, OrderNo, IsHide, RelKey) VALUES
  (1, 0, '', '所有', 1, 0, ',1'),
  (2, 1, '01', '零售客户', 2, 0, ',1,2'),
  (3, 1, '02', '单位客户', 3, 0, ',1,3');
INSERT INTO Pub_VenGroup (ID, ParentID, Code, Name, OrderNo, IsHide, RelKey) VALUES
  (1, 0, '', '所有', 1, 0, ',1'),
  (2, 1, '01', '镜架供应商', 2, 0, ',1,2'),
  (3, 1, '02', '镜片供应商', 3, 0, ',1,3'),
  (4, 1, '03', '隐形眼镜供应商', 4, 0, ',1,4');
INSERT INTO RS_EmpGroup (ID, ParentID, Code, Name, OrderNo, IsHide, RelKey) VALUES
  (1, 0, '', '所有', 1, 0, ',1'),
  (2, 1, '01', '门店', 2, 0, ',1,2'),
  (3, 1, '02', '验光室', 3, 0, ',1,3'),
  (4, 1, '03', '加工室', 4, 0, ',1,4');
