#pragma once
// The latest of a record's dated child rows copied onto the record: an
// asset's (EquipMent) last maintenance, lending state and latest transfer; an
// employee's (RS_Employee) latest transfer and this month's overtime less
// days off; a customer's latest contact; a vendor's latest grading.

namespace forms {

class RollupQuery;

void UpdateAssetMaintenance(RollupQuery& q, int assetId);  // Equip_WX
void UpdateAssetLending(RollupQuery& q, int assetId);      // Equip_IO
void UpdateAssetTransfer(RollupQuery& q, int assetId);     // EQUIP_DBGL
void UpdateStaffTransfer(RollupQuery& q, int employeeId);  // RS_DDGL
void UpdateStaffAttendance(RollupQuery& q, int employeeId);  // RS_KQB, the current month
void UpdateCustomerContact(RollupQuery& q, int customerId);  // CRM_NOTE
void UpdateVendorGrading(RollupQuery& q, int vendorId);      // VEN_GRADE

}  // namespace forms
