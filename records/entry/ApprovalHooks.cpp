/*
 * Holds the one ApprovalHooks object that all callers share.
 */
#include "records/entry/ApprovalHooks.h"

namespace records {

ApprovalHooks& approvalHooks()
{
    static ApprovalHooks hooks;
    return hooks;
}

}  // namespace records
