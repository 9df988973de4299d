#pragma once
// The machine settings: per-installation preferences of the settings store,
// read into program-wide values, and the default folders they name.

#include <QString>

inline int gRemindMinutes = 0;
inline int gShowRemind = 0;
inline int gShowRemindMinutesFlag = 0;
inline int gShowSysIcon = 0;
inline int gKeyDownAppend = 0;
inline int gKeyEnter = 0;
inline int gSkinType = 0;
inline int gSkinFile = 0;
inline QString gSkinColor;
inline QString gSkinFontSize;
inline int gSkinSaveToolBar = 0;
inline int gVisualTheme = 0;
inline int gShowHideRpt = 0;
inline int gPrintByType = 0;
inline int gPrintAfter = 0;
inline QString gPrinterDftNamePre;
inline QString gPrinterDftNameAfter;
inline int gAutoLog = 1;
inline QString gDftCK;
inline QString gCurDept;
inline int gAutoCKTip = 0;
inline int gAutoCalcCMtlAmount = 0;
inline int gDftPriceType = 0;
inline int gUseFZUnit = 0;
inline int gImgBrowMode = 0;

// Reads every machine setting and creates the missing default folders.
void LoadSysSetting();
