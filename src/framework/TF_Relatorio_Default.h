#pragma once
// The older banded report's page frame (company logo and title over a line; a footer line with
// the suite's name, the issue date and the page number), for designed reports that build their
// own bands on it. A report that prints on forms hides the header and footer bands.
#include "platform/print/Report.h"

#include <QFont>
#include <QString>
#include <QStringList>

class TF_Relatorio_Default
{
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default();
    TF_Relatorio_Default(const TF_Relatorio_Default&) = delete;
    TF_Relatorio_Default& operator=(const TF_Relatorio_Default&) = delete;

    // The page frame holds QRLabel1 (title) and QRImage1 (the company's logo when printing).
    print::Report Relatorio;

    void SetTitulo(const QString& titulo);
    // Shows the report in the preview window, modally.
    void Preview();

private:
    void CarregaLogotipo();
    bool m_logotipoLido = false;
};

// The lines a word-wrapped memo of that font and width (millimetres) shows the text in, as the
// report measures it when printing.
QStringList LinhasDoMemo(const QFont& fonte, double larguraMm, const QString& texto);
// The longest beginning of the text that fits that width on one line: what a label that does not
// grow shows of it.
QString CabeNaLinha(const QFont& fonte, double larguraMm, const QString& texto);
