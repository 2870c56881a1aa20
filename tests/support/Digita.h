#pragma once
// Typing into a window as a user does: the edit's page shown, the focus moved to it (the control
// left runs its exit check), its text replaced by the keys typed. The typed text reaches the field,
// and the edit's own exit check runs, when the focus moves on: to the next edit typed, or by Sai.
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// QTest types only ASCII: an accented letter goes as the key event a keyboard layout sends for it.
inline void DigitaTeclas(QWidget* alvo, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(alvo, c.toLatin1());
            continue;
        }
        QKeyEvent pressiona(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(alvo, &pressiona);
        QCoreApplication::sendEvent(alvo, &solta);
    }
}

template <class Edit> void Digita(ui::Form& janela, Edit* edit, const QString& texto)
{
    janela.SetActiveControl(nullptr);
    for (QWidget* w = edit->parentWidget(); w && w != &janela; w = w->parentWidget())
        if (auto* pagina = dynamic_cast<ui::TabSheet*>(w))
            pagina->GetPageControl()->SetActivePage(pagina);
    janela.SetActiveControl(edit);
    edit->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        DigitaTeclas(edit, texto);
}

// Types over the edit's text and runs its exit check, as a refused value leaves it: the refusal's
// text, empty when the value was taken.
inline QString RecusaDoDigitado(ui::Edit* edit, const QString& texto)
{
    edit->selectAll();
    QTest::keyClicks(edit, texto);
    try {
        edit->DoExit();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return {};
}

// The focus leaves the window's active control, which runs its exit check.
inline void Sai(ui::Form& janela)
{
    janela.SetActiveControl(nullptr);
}

// Types into the field's cell of the grid's current row as a user does: the cell's editor opened,
// the keys typed and Enter, which writes the cell and moves to the next column.
inline void DigitaNaCelula(ui::Form& janela, ui::DbGrid& grade, const QString& campo, const QString& texto)
{
    ui::Column* coluna = grade.ColumnByField(campo);
    ASSERT_TRUE(coluna) << campo.toStdString();
    janela.SetActiveControl(&grade);
    grade.SetSelectedIndex(coluna->Index());
    grade.edit(grade.currentIndex());
    QWidget* editor = janela.ActiveControl();
    ASSERT_TRUE(editor && editor != &grade) << campo.toStdString();
    DigitaTeclas(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Chooses the item in the combo's list as a user does: the combo's own choice handlers run.
inline void Escolhe(ui::ComboBox& combo, const QString& item)
{
    const int indice = combo.Items().indexOf(item);
    ASSERT_GE(indice, 0) << item.toStdString();
    combo.SetItemIndex(indice);
    Q_EMIT combo.activated(indice);
}

// A click on the grid's row: the grid's dataset moves to it, and its scroll handlers run.
inline void ClicaNaLinha(ui::DbGrid& grade, int linha)
{
    const QModelIndex indice = grade.model()->index(linha, 0);
    ASSERT_TRUE(indice.isValid()) << linha;
    grade.scrollTo(indice);
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(indice).center());
}

// The grid row whose cell of the field reads the text, as a user finds it by eye; -1 when none.
inline int LinhaComTexto(ui::DbGrid& grade, const QString& campo, const QString& texto)
{
    ui::Column* coluna = grade.ColumnByField(campo);
    if (!coluna)
        return -1;
    for (int r = 0; r < grade.model()->rowCount(); ++r)
        if (grade.model()->index(r, coluna->Index()).data().toString() == texto)
            return r;
    return -1;
}
