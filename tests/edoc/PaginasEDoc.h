#pragma once
// The manager's pages as the tests of its buttons set them up: one page shown, the NF-e page on a
// note, a list page with some rows ticked; and the red lines of the progress log.
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <initializer_list>

// Only this page shows, as each entry point leaves it.
inline void MostraPagina(TF_eDoc& janela, ui::TabSheet* pagina)
{
    for (ui::TabSheet* p :
         {janela.TabSheetNFe, janela.TabSheetCTe, janela.TabSheetNFSe, janela.TabSheetRomaneio,
          janela.TabSheetOrdemCompra, janela.TabSheetViagem, janela.TabSheetMDFe, janela.TabSheetDFe})
        p->SetTabVisible(p == pagina);
    janela.PageControl1->SetActivePage(pagina);
}

inline void PaginaNFe(TF_eDoc& janela, int id)
{
    MostraPagina(janela, janela.TabSheetNFe);
    janela.Q_NFe->Close();
    janela.Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = id;
    janela.Q_NFe->Open();
}

// A list page over `todos` under its IN-list key, with only the rows of `ids` ticked.
inline void MarcaPagina(TF_eDoc& janela, ui::TabSheet* pagina, db::Query* lista, int chave, const char* campo,
                        std::initializer_list<int> ids, std::initializer_list<int> todos)
{
    LimpaClausulaIn(chave);
    for (int id : todos)
        InsereClausulaIn(chave, id);
    MostraPagina(janela, pagina);
    lista->Close();
    lista->Open();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        lista->Edit();
        lista->FieldByName(QStringLiteral("SEL"))->AsInteger =
            std::find(ids.begin(), ids.end(), lista->FieldByName(QLatin1String(campo))->AsInteger()) !=
            ids.end();
        lista->Post();
    }
}

inline QStringList LinhasVermelhas(const QTextEdit* log)
{
    QStringList linhas;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty() && b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red))
            linhas << b.text();
    return linhas;
}

// The NFS-e page on one service note (under key 10), checked.
inline void PaginaNFSe(TF_eDoc& janela, int id)
{
    LimpaClausulaIn(10);
    InsereClausulaIn(10, id);
    MostraPagina(janela, janela.TabSheetNFSe);
    janela.Q_NFSe->Close();
    janela.Q_NFSe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = 10;
    janela.Q_NFSe->Open();
    janela.btnSelecionarTodos->Click();
}
