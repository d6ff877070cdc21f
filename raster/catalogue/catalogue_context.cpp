#include "catalogue_context.h"

#include "raport_vqrast.h"

void ShowCatalogueReport(CatalogueContext& context, const std::string& question, const MessageList& list) {
    if (T_raportVQrast* report = context.Report()) report->ShowReport(question, list, false, context.ReportLevel());
}
