/*
 * Creates the caption, bound edit and bold description that the dialogs place at fixed positions,
 * and ties Enter in an edit to a search button.
 */
#include "settlement/ControlesDialogo.h"

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QFont>
#include <algorithm>

namespace controles_dialogo {

ui::Label* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, QLatin1String(nome), texto);
    // The width follows the text but never drops below 20: a size hint of 12 gives 20, one of 85
    // stays 85.
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

ui::DBEdit* campo(QWidget* pai, const char* nome, db::DataSource* ds, const QString& coluna, int x, int y, int w)
{
    auto* e = new ui::DBEdit(pai, QLatin1String(nome), ds, coluna);
    e->SetBounds(x, y, w, 21);
    return e;
}

ui::DBText* descricao(QWidget* pai, const char* nome, db::DataSource* ds, const QString& coluna, int x, int y)
{
    auto* t = new ui::DBText(pai, QLatin1String(nome), ds, coluna);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setStyleSheet(QStringLiteral("color: navy;"));
    t->SetBounds(x, y, 300, 15);
    return t;
}

void enterPesquisa(ui::DBEdit* campo, ui::SpeedButton* botao)
{
    // The lambda keeps the bare button pointer, so the button has to live as long as the edit can
    // receive keys.
    campo->OnKeyDown = [botao](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is a reference, so the caller sees 0 once Enter has been handled here.
            key = 0;
            botao->Click();
        }
    };
}

} // namespace controles_dialogo
