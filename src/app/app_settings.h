#pragma once

#include <QString>

#include "pipeline/mask_recipe.h"

class QCoreApplication;

namespace vemo {

/// Where the window keeps what it remembers between runs (panel places,
/// splitter widths): `QSettings(kSettingsOrganization, kSettingsApplication)`,
/// on Linux ~/.config/VEMO/Nubris.conf.
inline constexpr char kSettingsOrganization[] = "VEMO";
inline constexpr char kSettingsApplication[] = "Nubris";

/// Loads Qt's own Russian texts (file and colour dialogs, standard buttons,
/// the edit menus of text and spin fields) from Qt's translations folder and
/// installs them on `app`. False when the translation is not installed
/// (Debian: qt6-translations-l10n); Qt's texts then stay English.
bool InstallQtTranslation(QCoreApplication& app);

/// The segmentation mode "Открыть образец..." builds masks with, as last
/// chosen under "Выделение зёрен"; standard when nothing (or nothing known)
/// is stored.
SegmentationMode StoredSegmentationMode();
void StoreSegmentationMode(SegmentationMode mode);

/// "Масштаб" of "Открыть образец...": whether scans at another resolution
/// are processed as they are instead of being brought to 300 dpi (off when
/// nothing is stored), and the reference length to check the scale against
/// in millimetres (0, no check, when nothing is stored).
bool StoredKeepResolution();
void StoreKeepResolution(bool keep);
double StoredReferenceMm();
void StoreReferenceMm(double mm);

}  // namespace vemo
