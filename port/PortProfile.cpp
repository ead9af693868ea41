/*
 * Copies the settings of a printer channel into the parameters for opening it. PortParamsForJob
 * starts from the profile values of PortParamsFromProfile and adds what depends on the job and the
 * application. Nothing is opened or checked against a range here.
 */
#include "port/PortProfile.h"

#include "app/VelkApp.h"
#include "port/PortDevices.h"

PortOpenParams PortParamsFromProfile(const PrinterSettings& profile)
{
    PortOpenParams p;
    p.portNumber = PortNumberFromName(profile.Port);
    // The Communication page lists 2400 first.
    p.baudIndex = profile.PortSpeed + 1;
    // The casts keep only the low 8 bits, so an index of 256 would arrive as 0.
    p.parityIndex = static_cast<uint8_t>(profile.PortParity);
    p.dataBitsIndex = static_cast<uint8_t>(profile.PortDatabits);
    p.stopBitsIndex = static_cast<uint8_t>(profile.PortStopbits);
    // Any value other than 0 switches it on.
    p.xonXoff = profile.PortXonXoff != 0;
    p.hardwareFlow = profile.PortFlussoHardware != 0;
    p.deviceName = profile.Port;
    p.ipAddress = profile.IPaddress;
    p.ipPort = profile.IPport;
    return p;
}

PortOpenParams PortParamsForJob(const CVelkApp& app, const std::string& documentPath,
                                const std::string& documentTitle)
{
    PortOpenParams p = PortParamsFromProfile(app.m_printer);
    p.eventMask = 0;
    p.bufferSize = 8192;
    p.documentPath = documentPath;
    p.documentTitle = documentTitle;
    p.owner = 0;
    p.commentLines = app.m_general.OutputCommenti != 0;
    p.unattended = app.m_bUnattendedOutput != 0;
    p.outputFolder = app.m_dirs.DirOutput;
    return p;
}
