#pragma once
// What the tests of the manager's buttons share: one page shown as its entry point leaves it, a
// list page with some of its rows checked, and the red lines of the progress log.
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <initializer_list>

inline void mostraPagina(TF_eDoc& janela, ui::TabSheet* pagina)
{
    for (ui::TabSheet* p :
         {janela.TabSheetNFe, janela.TabSheetCTe, janela.TabSheetNFSe, janela.TabSheetRomaneio,
          janela.TabSheetOrdemCompra, janela.TabSheetViagem, janela.TabSheetMDFe, janela.TabSheetDFe})
        p->SetTabVisible(p == pagina);
    janela.PageControl1->SetActivePage(pagina);
}

// The page's list over the documents `todos` under IN-list key `chave`, only `marcados` checked
// (by the column `campo`).
inline void marcaLista(TF_eDoc& janela, ui::TabSheet* pagina, db::Query* lista, int chave, const char* campo,
                       std::initializer_list<int> todos, std::initializer_list<int> marcados)
{
    LimpaClausulaIn(chave);
    for (int id : todos)
        InsereClausulaIn(chave, id);
    mostraPagina(janela, pagina);
    lista->Close();
    lista->Open();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        lista->Edit();
        lista->FieldByName(QStringLiteral("SEL"))->AsInteger =
            std::find(marcados.begin(), marcados.end(),
                      lista->FieldByName(QLatin1String(campo))->AsInteger()) != marcados.end();
        lista->Post();
    }
}

inline QStringList linhasVermelhas(const QTextEdit* log)
{
    QStringList linhas;
    for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty() && b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red))
            linhas << b.text();
    return linhas;
}
