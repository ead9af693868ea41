/*
 * Adds and removes the screen fonts through an installer that the caller supplies, walking the
 * same fixed file list both times. A file that fails does not stop the loop; the total is judged
 * once at the end, and the change is announced once per pass.
 */
#include "app/ScreenFonts.h"

#include "platform/MessageService.h"

const std::vector<std::string>& ScreenFontFiles()
{
    static const std::vector<std::string> files = {
        "fonts/VELKMICR.FON", "fonts/VELKMIRR.FON", "fonts/VELKSTAN.FON", "fonts/VELKSTAR.FON",
        "fonts/VELKOCR.FON",  "fonts/VELKOCRR.FON", "fonts/VELKDRAF.FON", "fonts/VELKDRAR.FON",
        "fonts/VELKOLAF.FON", "fonts/VELKOLAR.FON", "fonts/VELKMOT.FON",  "fonts/VELKMOTR.FON",
        "fonts/VELKNWP.FON",  "fonts/VELKNWPR.FON", "fonts/VELKTIT.FON",  "fonts/VELKTITR.FON",
        "fonts/VELKCOMP.FON", "fonts/VELKCOMR.FON", "fonts/VELKARIA.FON", "fonts/VELKARIR.FON",
        "fonts/VELKSWI.FON",  "fonts/VELKSWIR.FON", "fonts/VELKNWT.FON",  "fonts/VELKNWTR.FON",
        "fonts/VELKCEN.FON",  "fonts/VELKCENR.FON",
        "fonts/VELKARR.TTF",  "fonts/VELKBOOK.TTF", "fonts/QVN ABA.TTF",  "fonts/QVN FRK.TTF",
        "fonts/QVN SwIns.TTF", "fonts/QVN IMP.TTF", "fonts/QVN TAH.TTF",  "fonts/QVN UC.TTF",
        "fonts/QVN CONS.TTF",
    };
    return files;
}

int AddScreenFonts(FontInstaller& installer, const std::string& programFolder)
{
    int added = 0;
    for (const std::string& f : ScreenFontFiles())
        added += installer.Add(programFolder + f);
    // The total counts fonts, not files, so 34 and 36 both bring the message. The fonts that were
    // added stay in use.
    if (added != kScreenFontCount)
        velk::MessageBoxId(18, velk::MB_OK);
    installer.FontsChanged();
    return added;
}

void RemoveScreenFonts(FontInstaller& installer, const std::string& programFolder)
{
    // Files that could not be added are passed to Remove too, so the installer has to cope with
    // them.
    for (const std::string& f : ScreenFontFiles())
        installer.Remove(programFolder + f);
    installer.FontsChanged();
}
