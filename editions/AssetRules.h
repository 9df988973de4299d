#pragma once
// What a saved equipment record does to the assets it lists: their use state
// and place, inspection and maintenance data, keeper, department and group,
// month statistics, the plans it fulfils, the running records of its day and
// the scrapping records. One rule per layout; other layouts change nothing.

namespace records {
struct AssetSave;
}

namespace editions {

// Runs the rule of the saved record's layout on its connection (inside the
// save's transaction). False, with the reason in `save.error`, when a
// statement failed or a date the rule needs cannot be read.
bool CalcProp(records::AssetSave& save);

// Plugs the rules and the running-hours count into the record entry window.
void RegisterAssetRules();

}  // namespace editions
