-- The administrator's report right also covers the chart reports.
UPDATE Sys_Permission SET PermString = PermString || '9408|9409|' WHERE UserID = 2 AND RoleID = 100060;
