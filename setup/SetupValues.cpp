/*
 * Moves the setup values between the sheet's pages and a parameter set, one plain assignment per
 * key. Both public functions run the same list in Exchange and differ only in the lambda they
 * pass, which decides the direction. No value is checked or converted on the way, so a -1 for
 * "nothing chosen" travels like any other value.
 */
#include "setup/SetupValues.h"

#include "app/VelkApp.h"

namespace velk::setup {

namespace {

// Copies each value between the pages and a parameter set; the same list
// serves both directions.
template <typename Pages, typename Set, typename Copy>
void Exchange(Pages& v, Set& p, Copy copy)
{
    // A key missing from this list is silently skipped in both directions, so a new page value
    // needs its line here. The page's member always comes first and the set's second, because the
    // lambdas tell source from target by position.
    copy(v.model.ModelLISTA, p.ModelLISTA);
    copy(v.model.Var_Mode, p.Var_Mode);
    copy(v.model.OffsetAdj, p.OffsetAdj);
    copy(v.model.LoopInf, p.LoopInf);
    copy(v.model.PartenzaAut, p.PartenzaAut);
    copy(v.model.CaratteriSpec, p.CaratteriSpec);
    copy(v.model.FiltroCodici, p.FiltroCodici);
    copy(v.model.RTC_Mode, p.RTC_Mode);
    copy(v.model.Charset, p.Charset);
    copy(v.model.PrinterSX, p.PrinterSX);
    copy(v.model.NomeStampante, p.NomeStampante);
    copy(v.model.UsaStampanteinetichetta, p.UsaStampanteinetichetta);
    copy(v.model.Model, p.Model);
    copy(v.com.PortDatabits, p.PortDatabits);
    copy(v.com.IPaddress, p.IPaddress);
    copy(v.com.PortParity, p.PortParity);
    copy(v.com.IndRs485, p.IndRs485);
    copy(v.com.Rs485On, p.Rs485On);
    copy(v.com.PortStopbits, p.PortStopbits);
    copy(v.com.PortSpeed, p.PortSpeed);
    copy(v.com.Port, p.Port);
    copy(v.com.IPport, p.IPport);
    copy(v.com.PortXonXoff, p.PortXonXoff);
    copy(v.com.PortFlussoHardware, p.PortFlussoHardware);
    copy(v.extSignals.Applicatore, p.Applicatore);
    copy(v.extSignals.Outauxliv, p.Outauxliv);
    copy(v.extSignals.Pick, p.Pick);
    copy(v.extSignals.Pickliv, p.Pickliv);
    copy(v.extSignals.StartPr, p.StartPr);
    copy(v.extSignals.Startprliv, p.Startprliv);
    copy(v.extSignals.Startprmode, p.Startprmode);
    copy(v.extSignals.Startprtime, p.Startprtime);
    copy(v.extSignals.StartApp, p.StartApp);
    copy(v.config.CfgAbicarta, p.CfgAbicarta);
    copy(v.config.CfgAbicontrasto, p.CfgAbicontrasto);
    copy(v.config.CfgAbivelocita, p.CfgAbivelocita);
    copy(v.config.CfgEcotrimmer, p.CfgEcotrimmer);
    copy(v.config.CfgTrimmer, p.CfgTrimmer);
    copy(v.config.CfgVelocita, p.CfgVelocita);
    copy(v.config.CfgTipocarta, p.CfgTipocarta);
    copy(v.config.CfgCustomcommandA, p.CfgCustomcommandA);
    copy(v.config.CfgCustomcommandB, p.CfgCustomcommandB);
    copy(v.fonts.Codepage, p.Codepage);
    copy(v.fonts.OldAddonFonts, p.OldAddonFonts);
}

} // namespace

void ValuesFromSettings(const PrinterSettings& set, SetupValues& values)
{
    // Set is deduced as a const type here, so a lambda that wrote to the key would not compile.
    Exchange(values, set, [](auto& page, const auto& key) { page = key; });
}

void SettingsFromValues(const SetupValues& values, PrinterSettings& set)
{
    // Here the pages are the const side; keys of the set that Exchange does not list keep their
    // values.
    Exchange(values, set, [](const auto& page, auto& key) { key = page; });
}

} // namespace velk::setup
