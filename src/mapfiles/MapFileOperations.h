#pragma once

#include <string>

#include "model/Profile.h"

namespace stmk {

class Host;

/// "Implant into TNT...": dialog, questions, log and the safe rewrite.
/// True when the map was written.
bool ImplantIntoTnt(const Profile& profile, Host& host);
/// The implant without the dialog: reads `mapPath`, writes `outPath` (the
/// same path to change the map in place). Questions still go to the host.
bool ImplantIntoTntFile(const Profile& profile, Host& host, const std::string& mapPath,
                        const std::string& outPath);

/// "Save as OTA text...": dialog, overwrite question, safe write.
bool SaveOtaText(const Profile& profile, Host& host);
/// The OTA text of the placed features as the file's bytes: Windows-1252,
/// CR LF lines, sections numbered consecutively over the sections written.
std::string FormatOtaText(const Profile& profile);
/// Writes the OTA text to `path` safely; an error box on failure.
bool WriteOtaTextFile(const Profile& profile, Host& host, const std::string& path);

/// "Load...": dialog, then the heightmap and the whole-map area from a TNT
/// file; an error box and nothing changed when the file is bad.
bool LoadHeightmap(Profile& profile, Host& host);
/// The import without the dialog. False with `error` set, profile unchanged.
bool LoadHeightmapFromFile(Profile& profile, Host& host, const std::string& path,
                           std::string& error);
/// "Unload": drops the heightmap, keeps the area.
void UnloadHeightmap(Profile& profile, Host& host);

}  // namespace stmk
