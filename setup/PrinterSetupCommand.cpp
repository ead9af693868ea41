/*
 * Carries the active printer parameter set into the setup sheet and, after OK, back again. The
 * sheet works on a separate copy of the values, so a cancelled sheet changes nothing in the set.
 * Taking the values updates the set in memory first, then the settings, and last the fonts and the
 * open documents.
 */
#include "setup/PrinterSetupCommand.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "platform/SettingsStore.h"
#include "setup/PrinterProfiles.h"

namespace velk::setup {

SetupValues ValuesForSheet(const CVelkApp& app)
{
    SetupValues values;
    ValuesFromSettings(app.m_printer, values);
    if (values.model.NomeStampante.empty())
        values.model.NomeStampante = ModelListText(app.m_printer.ModelLISTA);
    return values;
}

bool TakeSheetValues(CVelkApp& app, const SetupValues& values)
{
    PrinterSettings& p = app.m_printer;
    const PrinterSettings before = p;
    SettingsFromValues(values, p);
    // The conversion has overwritten the set, so the old model code and list row are put back;
    // they change only when the list row differs, as tested below.
    p.Model = before.Model;
    p.ModelLISTA = before.ModelLISTA;
    if (values.com.Port == before.Port)
        p.Port = before.Port;
    if (values.model.ModelLISTA != before.ModelLISTA) {
        p.ModelLISTA = values.model.ModelLISTA;
        p.Model = ModelCodeForListIndex(values.model.ModelLISTA);
        p.RTC_Mode = values.model.RTC_Mode;
        app.SaveActivePrinter();
    }
    // WritePrinterKey skips a name it doesn't find, so each entry must match the profile key table
    // exactly. Model and ModelLISTA are left out on purpose of the rule above.
    static const char* const kPrinterKeys[] = {
        "PrinterSX", "NomeStampante", "Var_Mode", "Port", "OffsetAdj", "CaratteriSpec", "FiltroCodici",
        "LoopInf", "PartenzaAut", "Pick", "StartPr", "StartApp", "Charset", "Applicatore", "Startprliv",
        "Startprmode", "Startprtime", "Pickliv", "Outauxliv", "IndRs485", "Rs485On", "IPaddress", "IPport",
        "CfgAbicarta", "CfgAbicontrasto", "CfgAbivelocita", "CfgEcotrimmer", "CfgTrimmer", "CfgTipocarta",
        "CfgVelocita", "CfgCustomcommandA", "CfgCustomcommandB", "RTC_Mode", "PortSpeed", "PortParity",
        "PortDatabits", "PortStopbits", "PortXonXoff", "PortFlussoHardware", "UsaStampanteinetichetta",
        "OldAddonFonts", "Codepage",
    };
    bool saved = true;
    {
        SettingsStore::Batch batch;
        for (const char* key : kPrinterKeys)
            WritePrinterKey("Printer", key, p);
        saved = FlushProfiles();
    }
    // Done even when saving failed, because the set in memory has changed all the same.
    app.LoadAddonFonts();
    app.NotifyDocuments(NOTIFY_PRINTER_CHANGED);
    return saved;
}

bool RunPrinterSetup(CVelkApp& app, const std::function<bool(SetupValues&)>& runSheet)
{
    SetupValues values = ValuesForSheet(app);
    if (!runSheet(values))
        return false;
    return TakeSheetValues(app, values);
}

} // namespace velk::setup
