-- The edition's row (SoftID 60: modules of its grids, report and function trees, category
-- roots, default configuration and goods files, clearing groups) and the record kinds the
-- records window opens: 1 vendors, 2 customers, 3 members, 5 prescriptions, 7 staff, and the
-- contracts (4) and assets (6) that bill-window pickers may ask for.

INSERT INTO SoftParm (SoftID, Name, Caption, TableGroup, TableName, ViewName, ParentKey, GridType, StrNavIndex, StrIndex, RoleStrIndex, StrGridListIndex, RptStrIndex, DftDBMtlFile, TableColor, DftCfgFile, ColorObjID, TableList) VALUES
  (60, '眼镜店管理', '眼镜店管理', '', '', '', '', 0, '', '1,2,3,4,5', '90001,90002,90003,90004,90005,90006,90007,90008,90009', '60', '1,2,3,4,5,6,107,108,109', 'mtl60.mtl', '', 'cfg60.sys', 0, '业务单据:JXC_Order|JXC_OrderCJB|JXC_OrderFJ|JXC_OrderAuth|JXC_IOCK|JXC_IOCKCJB|JXC_IOCKCJBEx|JXC_IOCKCJBAnti|JXC_IOCKFJ|JXC_SFB|JXC_SFDetail|JXC_SFBFJ|JXC_CKCJB|JXC_CKCJBPH|TP_OrderCode;会员资料:Member|Mem_Pay|Mem_Optometry;往来资料:Pub_Customer|Pub_Vender;商品资料:Pub_CJB|Pub_CJPrice|SC_BOM;操作日志:Sys_Log;'),
  (1, '供应商', '供应商', 'Pub_VenGroup', 'Pub_Vender', '', 'GroupID', 2001, '', '', '', '', '', '', '', '', 0, ''),
  (2, '客户资料', '客户资料', 'Pub_CusGroup', 'Pub_Customer', 'v_pub_customer', 'GroupID', 3001, '', '', '', '', '', '', '', '', 0, ''),
  (3, '会员资料', '会员资料', 'Mem_Group', 'Member', 'v_member', 'GroupID', 3002, '', '', '', '', '', '', '', '', 0, ''),
  (4, '合同', '合同', 'HT_Group', 'HTB', 'v_htb', 'GroupID', 4001, '', '', '', '', '', '', '', '', 0, ''),
  (5, '验光档案', '验光档案', '', 'Mem_Optometry', 'v_mem_optometry', '', 9001, '', '', '', '', '', '', '', '', 0, ''),
  (6, '固定资产', '固定资产', 'Equip_Group', 'EquipMent', 'v_equipment', 'GroupID', 6001, '', '', '', '', '', '', '', '', 0, ''),
  (7, '员工资料', '员工资料', 'RS_EmpGroup', 'RS_Employee', 'v_rs_employee', 'GroupID', 7001, '', '', '', '', '', '', '', '', 0, '');
