#pragma once
// The older banded report's page frame (company logo and title over a line; a footer line with
// the suite's name, the issue date and the page number), for designed reports that build their
// own bands on it. A report that prints on forms hides the header and footer bands.
#include "platform/print/Report.h"

#include <QImage>
#include <QString>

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

// The design picture a report frame starts with (kept when the company has no logo).
QImage FiguraDeProjeto();
// The company's logo into the frame's picture; a missing or unreadable logo leaves it.
void CarregaLogotipoEmpresa(print::ReportElement& imagem);
