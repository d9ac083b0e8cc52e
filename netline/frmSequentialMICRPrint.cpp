/*
 * Fills the sequential MICR report: the standard frame titled for the printer utility, then one
 * row per value, each with its caption, label name and text as typed, in the window's box order.
 * ReportInfoText passes the same title for both of its parts.
 */
#include "frmSequentialMICRPrint.h"

#include "ReportForm.h"
#include "sequentialMicr.h"

QString frmSequentialMICRPrint::ReportInfoText()
{
    return SettingsReportInfoText(QStringLiteral("Sequential MICR Options"), QStringLiteral("Sequential MICR Options"));
}

void frmSequentialMICRPrint::Form_Load(ReportForm &form, const AppState &s, const SequentialValues &v)
{
    form.addStandardFrame(s, QStringLiteral("Printer Utility Sequential MICR Options"));
    AddReportRows(form, {
                            {QStringLiteral("Field:"), QStringLiteral("lblFieldNum"), v.field},
                            {QStringLiteral("Position:"), QStringLiteral("lblPosition"), v.position},
                            {QStringLiteral("Length:"), QStringLiteral("lblLength"), v.length},
                            {QStringLiteral("Prior Check No:"), QStringLiteral("lblPrevCheckNum"), v.prevCheckNum},
                            {QStringLiteral("Save Period:"), QStringLiteral("lblSavePer"), v.savePeriod},
                        });
}
