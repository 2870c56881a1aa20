// The manager's "Inutiliza": the voiding dialog of the page on show.
#include "edoc/TF_Inutilizacao_CTe.h"
#include "edoc/TF_Inutilizacao_eDoc.h"
#include "edoc/TF_eDoc.h"
#include "platform/ui/Dialogs.h"

#include <QTextEdit>

void TF_eDoc::btnInutilizaClick()
{
    RichProgresso->clear();
    inutilizarFacade();
}

void TF_eDoc::inutilizarFacade()
{
    if (paginaMDFe(*this)) {
        ui::MessageBox(QStringLiteral("Falta Desenvolver!"), Caption(), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    if (paginaCTe(*this)) {
        auto dialogo = std::make_unique<TF_Inutilizacao_CTe>(this);
        dialogo->ShowModal();
        return;
    }
    auto dialogo = std::make_unique<TF_Inutilizacao_eDoc>(this);
    dialogo->setarTipoInutilizacao(paginaNFSeAtiva() ? 1 : 0);
    dialogo->ShowModal();
}
