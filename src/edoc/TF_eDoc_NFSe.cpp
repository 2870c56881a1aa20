// The manager's entry for service invoices (NFS-e). Their page (list, sending, resolving) comes
// with its own work; until then the entry checks what it was handed and tells the user that
// nothing was sent, instead of opening an empty page.
#include "edoc/TF_eDoc.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

void TF_eDoc::gerenciarNFSe(int chave)
{
    for (ui::TabSheet* p : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFe, TabSheetOrdemCompra, TabSheetViagem,
                            TabSheetRomaneio})
        p->SetTabVisible(false);
    TabSheetNFSe->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetNFSe);
    btnExportarExcel->SetVisible(false);
    btnComprovantes->SetVisible(false);
    const int documentos = ConsultaComParametros(QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL
 WHERE ID_NOTA_FISCAL IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :CHAVE))"),
                                                 {{QStringLiteral("CHAVE"), chave}})
                               ->Fields(0)
                               ->AsInteger();
    if (documentos == 0) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning,
                       {ui::mbOK});
        return;
    }
    ui::MessageDlg(QStringLiteral("O gerenciamento de NFS-e ainda não está disponível no eDoc: nenhuma das %1 "
                                  "nota(s) de serviço selecionada(s) foi enviada ou alterada.")
                       .arg(documentos),
                   ui::mtInformation, {ui::mbOK});
}
