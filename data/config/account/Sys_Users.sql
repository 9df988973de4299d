-- The first user group and the administrator "Admin" (empty password), with every right of
-- the edition's function tree and every report of the catalogue. Runs after Sys_Roles.sql.

INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) VALUES
  (1, '管理员组', '', 0, 1, 1),
  (2, 'Admin', '', 1, 0, 1);

INSERT INTO Sys_Permission (UserID, RoleID, PermString)
  SELECT 2, ID, 'AAAAAAAAAA' FROM Sys_Roles
  WHERE ParentID IN (90001,90002,90003,90004,90005,90006,90007,90008,90009) AND Code <> '0';
INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES
  (2, 100060, '|1|2|3|4|5|6|107|108|109|51|52|53|310|61|62|63|202|9406|71|72|73|74|75|76|420|423|405|413|415|315|9407|505|81|82|83|84|210|313|64|65|305|306|317|318|9401|9402|9403|9404|9405|519|');
