// The general window of document models: word-processor copies filled per master row, the
// parameter panel and its lookups, report models, and the office program that prints.
#include "DesktopDeTeste.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/ModelosDocumento.h"
#include "edoc/TF_ImprimeDocumento.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/sys/DocumentoTeste.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UrlOpener.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The angle brackets are escaped because the body is XML. The CIDADE field is cut by a closing
// span and the names mix upper and lower case, so filling must join text across tags and ignore
// case.
const QString kCorpoOdt =
    u"<text:p>Ao Sr(a). &lt;&lt;nome&gt;&gt;, de <text:span>&lt;&lt;CIDA</text:span>DE&gt;&gt;: "
    u"&lt;&lt;Codigo&gt;&gt;</text:p>"_s;
// The same sentence as the ODT body, with CIDADE cut between two runs.
const QString kCorpoDocx = u"<w:p><w:r><w:t>Ao Sr(a). &lt;&lt;nome&gt;&gt;, de &lt;&lt;CIDA</w:t></w:r>"
                           u"<w:r><w:t>DE&gt;&gt;: &lt;&lt;Codigo&gt;&gt;</w:t></w:r></w:p>"_s;

// A file that cannot be opened gives an empty array, the same as an empty file. The reading of the
// print log relies on this when nothing was printed.
QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds a new database, window and temporary folder for one test. The helpers insert a model with
// its queries and parameters, set up a fake office program, and drive the window by calling its
// handlers directly. What comes out is read from the recorded URLs, the scripted dialogs and the
// log of printed files.
class ImprimeDocumento : public ::testing::Test
{
protected:
    ImprimeDocumento()
    {
        // Folder 1 belongs to group 1 and the current user joins that group, which makes models in
        // the default folder reachable. Without these two rows a choice would end as in the
        // refusal test.
        db.exec(
            u"INSERT INTO TARVO.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (1, 1)"_s);
        db.exec(
            u"INSERT INTO TARVO.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 1, TRIM(USER) FROM DUAL"_s);
        // The names are chosen to be awkward. An ampersand has to be escaped when written into
        // XML, and a name that itself contains a field mark must come out as plain text, not be
        // filled a second time.
        for (const auto& [codigo, nome] :
             {std::pair{1, u"Ana & Filhos"_s}, {2, u"Bruno <<NOME>>"_s}, {3, u"Carla"_s}})
            db.exec(
                u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (:C, :C, :N, 1)"_s,
                {{u"C"_s, codigo}, {u"N"_s, nome}});
        ui::CreateForm(janela);
    }
    // The destructor body runs before the members are destroyed, so the window goes while the
    // database is still there.
    ~ImprimeDocumento() override { delete janela; }

    // Type D is a word-processor model and R a report whose template is in the bytes. The default
    // folder 1 is the one granted in the constructor.
    void modelo(int id, const QString& arquivo, const QByteArray& bytes, const QString& tipo = u"D"_s,
                int pasta = 1)
    {
        db.exec(u"INSERT INTO TARVO.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, NOME_ARQUIVO, MODELO, "
                u"TIPO, "
                u"ID_GRUPO_DOCUMENTO_PASTA) VALUES (:ID, :D, :A, :M, :T, :P)"_s,
                {{u"ID"_s, id},
                 {u"D"_s, u"Modelo %1"_s.arg(id)},
                 {u"A"_s, arquivo},
                 {u"M"_s, bytes},
                 {u"T"_s, tipo},
                 {u"P"_s, pasta}});
    }
    // With pesquisa at 0 the query feeds the production of the document; with 1 it serves a
    // parameter's lookup, which refers to it by this id.
    void consulta(int id, int modelo, const QString& nome, const QString& sql, int pesquisa = 0)
    {
        db.exec(u"INSERT INTO TARVO.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, "
                u"NOME, "
                u"COMANDO_SQL, PESQUISA) VALUES (:I, :M, :N, :S, :P)"_s,
                {{u"I"_s, id}, {u"M"_s, modelo}, {u"N"_s, nome}, {u"S"_s, sql}, {u"P"_s, pesquisa}});
    }
    // The order sorts the rows of the panel and, for a list of values, is also the key under which
    // its lines go to CLAUSULA_IN. The width is fixed at 120, which the geometry test counts on.
    // An internal parameter gets no row.
    void parametro(int modelo, const QString& nome, const QString& tipo, int ordem,
                   const QVariant& padrao = {}, int pesquisa = 0, const QVariant& consultaPesquisa = {},
                   int interno = 0)
    {
        db.exec(u"INSERT INTO TARVO.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, LABEL, TIPO, "
                u"VALOR_DEFAULT, "
                u"TAMANHO, ORDEM, PESQUISA_DESCRICAO, PARAMETRO_INTERNO, ID_MODELO_DOCUMENTO_QUERY) "
                u"VALUES (:M, :N, :L, :T, :V, 120, :O, :P, :I, :Q)"_s,
                {{u"M"_s, modelo},
                 {u"N"_s, nome},
                 {u"L"_s, nome + u":"_s},
                 {u"T"_s, tipo},
                 {u"V"_s, padrao},
                 {u"O"_s, ordem},
                 {u"P"_s, pesquisa},
                 {u"I"_s, interno},
                 {u"Q"_s, consultaPesquisa}});
    }
    // A model over the three entities, with a city parameter.
    void modeloDeEntidades(int id, const QString& arquivo, const QByteArray& bytes)
    {
        modelo(id, arquivo, bytes);
        // Query ids are ten times the model id, so models 1 and 2 get 10 and 20 without clashing.
        // The parameter is selected as a column so that its value can fill a field, and the order
        // by code fixes which copy comes first.
        consulta(
            id * 10, id, u"ENTIDADES"_s,
            u"SELECT CODIGO_ENTIDADE AS CODIGO, NOME, :CIDADE AS CIDADE FROM TARVO_VEN.ENTIDADE ORDER BY 1"_s);
        parametro(id, u"CIDADE"_s, u"Caracter"_s, 1, u"Lins"_s);
    }
    // An office program that writes down each file it prints.
    void escritorio(const QString& corpo = {})
    {
        const QString caminho = pasta.filePath(u"office.sh"_s);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        // The shell loop leaves the last argument in f, which is the document, whatever options
        // precede it. The extra body runs after the logging, so a program made to fail has still
        // logged its file.
        f.write(("#!/bin/sh\nfor a; do f=$a; done\necho \"$f\" >> '" + pasta.filePath(u"impressos.log"_s) +
                 "'\n" + corpo + "\n")
                    .toUtf8());
        // Closing writes out the buffered script before it can be started; the execute permission
        // is needed as well.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings().setValue(u"Escritorio/Imprimir"_s, caminho + u" --headless -p"_s);
    }
    // One path per line. Skipping empty parts drops the piece after the final line break, and a
    // missing log gives an empty list.
    QStringList impressos() const
    {
        return QString::fromUtf8(conteudo(pasta.filePath(u"impressos.log"_s)))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // Looks among the direct children of the panel and gives null when there is no such control,
    // which the tests use to prove that a row is absent.
    template <class T = QWidget> T* campo(const QString& nome) const
    {
        return janela->gbParametros->findChild<T*>(nome, Qt::FindDirectChildrenOnly);
    }
    // Enter, type, leave: the order in which a user's focus would run the handlers. Refusals
    // surface from the last call.
    void escolhe(const QString& numero)
    {
        janela->edtDocumentoEnter();
        janela->edtDocumento->SetText(numero);
        janela->edtDocumentoExit();
    }

    // Members are built in this order and destroyed in reverse, so the desktop comes before the
    // database and outlives it.
    DesktopDeTeste desktop;
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    ui::RecordedUrls abertos;
    QTemporaryDir pasta;
    QPointer<TF_ImprimeDocumento> janela;
};

} // namespace

TEST_F(ImprimeDocumento, FillsACopyPerMasterRowOfOdtAndDocxModels)
{
    escritorio();
    struct Case
    {
        // The ids differ because both models live in the same database during this one test.
        int id;
        QString arquivo;
        void (*escreve)(const QString&, const QString&);
        QString corpo;
    } cases[] = {{1, u"carta.odt"_s, documento_teste::EscreveOdt, kCorpoOdt},
                 {2, u"carta.docx"_s, documento_teste::EscreveDocx, kCorpoDocx}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arquivo.toStdString());
        c.escreve(pasta.filePath(c.arquivo), c.corpo);
        const QByteArray bytes = conteudo(pasta.filePath(c.arquivo));
        modeloDeEntidades(c.id, c.arquivo, bytes);
        // The recorder keeps adding, so without clearing it the DOCX copies would start at index 3
        // instead of 0.
        abertos.Urls.clear();
        escolhe(QString::number(c.id));
        janela->B_VisualizaClick(janela->B_Visualiza);

        ASSERT_EQ(abertos.Urls.size(), 3);
        // A copy's name is the stored model's full name, the row number from 0 and the suffix
        // again: the first row of carta.odt gives carta.odt0.odt.
        const QString modeloGravado = janela->Modelos->DiretorioTemp + c.arquivo;
        // Lins is the default of the city parameter. Bruno's field mark stays as typed, since
        // filled values are not searched again.
        const QStringList esperados = {u"Ao Sr(a). Ana & Filhos, de Lins: 1"_s,
                                       u"Ao Sr(a). Bruno <<NOME>>, de Lins: 2"_s,
                                       u"Ao Sr(a). Carla, de Lins: 3"_s};
        for (int n = 0; n < 3; ++n) {
            const QString copia = abertos.Urls[n].toLocalFile();
            EXPECT_EQ(copia, modeloGravado + QString::number(n) + u"."_s + QFileInfo(c.arquivo).suffix());
            bool bemFormado = false;
            EXPECT_EQ(documento_teste::Texto(copia, &bemFormado), esperados[n]);
            EXPECT_TRUE(bemFormado);
        }
        // The model written to the temporary folder must stay byte for byte the same, as filling
        // works on the copies.
        EXPECT_EQ(conteudo(modeloGravado), bytes);
        EXPECT_EQ(dialogs.LastText(), kProcessoConcluido);
        // the components of the production are gone
        EXPECT_EQ(janela->findChild<db::Query*>(u"RBqry_ENTIDADES"_s), nullptr);
    }
}

// Three ways to end without a filled copy: no master query, a DOC model, and no number at all.
TEST_F(ImprimeDocumento, ModelsThatCannotBeFilledOrFound)
{
    escritorio();
    documento_teste::EscreveOdt(pasta.filePath(u"fixo.odt"_s), u"<text:p>&lt;&lt;NOME&gt;&gt;</text:p>"_s);
    // no master query: the model itself, once and unfilled
    modelo(1, u"fixo.odt"_s, conteudo(pasta.filePath(u"fixo.odt"_s)));
    escolhe(u"1"_s);
    janela->B_VisualizaClick(janela->B_Visualiza);
    ASSERT_EQ(abertos.Urls.size(), 1);
    // Without rows there is no number in the name; the stored model itself is opened.
    EXPECT_EQ(abertos.Urls[0].toLocalFile(), janela->Modelos->DiretorioTemp + u"fixo.odt"_s);
    EXPECT_EQ(documento_teste::Texto(abertos.Urls[0].toLocalFile()), u"<<NOME>>"_s);

    // This model has a query and rows like the others, so what stops it is the model file and not
    // a lack of data.
    modeloDeEntidades(2, u"antigo.doc"_s, "\xd0\xcf\x11\xe0");
    dialogs.Clear();
    escolhe(u"2"_s);
    janela->B_VisualizaClick(janela->B_Visualiza);
    EXPECT_EQ(dialogs.Texts(), QStringList{kAcessoModeloOffice});
    // The recorder was not cleared, so the single entry is still the one from the first model.
    EXPECT_EQ(abertos.Urls.size(), 1);

    dialogs.Clear();
    // The leaving handler is not run here, so the click itself has to notice the empty number.
    janela->edtDocumento->SetText(QString());
    janela->B_VisualizaClick(janela->B_Visualiza);
    EXPECT_EQ(dialogs.Texts(), QStringList{kInformeModelo});
}

TEST_F(ImprimeDocumento, ThePanelStacksOneRowPerParameterType)
{
    modelo(1, u"a.odt"_s, "x");
    parametro(1, u"NOME"_s, u"Caracter"_s, 1, u"Ana"_s);
    parametro(1, u"VALOR"_s, u"Numérico"_s, 2, u"10"_s);
    parametro(1, u"EMISSAO"_s, u"Data"_s, 3);
    parametro(1, u"LISTA"_s, u"Lista de Valores"_s, 30);
    // The last argument marks this one as internal. Its order of 4 would place it before LISTA, so
    // a row made for it would shift the tops expected below.
    parametro(1, u"OCULTO"_s, u"Caracter"_s, 4, {}, 0, {}, 1);
    parametro(1, u"FINAL"_s, u"Caracter"_s, 40);
    // Fixes the starting height that the later sums are based on.
    janela->resize(janela->width(), 145);
    escolhe(u"1"_s);
    struct Case
    {
        // Rows start at 25 and advance by 25. The list is 50 high and pushes the next row by 50,
        // so FINAL starts at 150 and not at 125.
        QString nome;
        int top, altura;
        const char* classe;
    } cases[] = {{u"NOME"_s, 25, 21, "Edit"},
                 {u"VALOR"_s, 50, 21, "Edit"},
                 {u"EMISSAO"_s, 75, 21, "DateEdit"},
                 {u"LISTA"_s, 100, 50, "Memo"},
                 {u"FINAL"_s, 150, 21, "Edit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome.toStdString());
        QWidget* w = campo(c.nome);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(104, c.top, 120, c.altura));
        EXPECT_EQ(campo(u"lbl"_s + c.nome)->geometry(), QRect(2, c.top + 3, 100, 17));
        // The type name is mangled in a way that depends on the compiler but contains the class
        // name, hence a search instead of a comparison.
        EXPECT_NE(QString::fromLatin1(typeid(*w).name()).indexOf(QLatin1String(c.classe)), -1);
    }
    EXPECT_EQ(campo(u"OCULTO"_s), nullptr);
    EXPECT_EQ(campo<ui::Edit>(u"NOME"_s)->Text(), u"Ana"_s);
    // The date parameter was given no default, so it starts as today.
    EXPECT_EQ(campo<ui::DateEdit>(u"EMISSAO"_s)->Date(), QDate::currentDate());
    EXPECT_EQ(campo(u"LISTA"_s)->toolTip(), kDicaLista);
    // five rows, one of them a list
    EXPECT_EQ(janela->gbParametros->height(), 25 + 5 * 25 + 28);
    EXPECT_EQ(janela->height(), 145 + 5 * 25 + 28);

    // the same number again keeps the panel and what was typed; another rebuilds it
    campo<ui::Edit>(u"NOME"_s)->SetText(u"Digitado"_s);
    escolhe(u"1"_s);
    EXPECT_EQ(campo<ui::Edit>(u"NOME"_s)->Text(), u"Digitado"_s);
    escolhe(QString());
    EXPECT_EQ(campo(u"NOME"_s), nullptr);
    EXPECT_EQ(janela->gbParametros->height(), 25);
    EXPECT_EQ(janela->height(), 145);
    EXPECT_EQ(janela->lblDocumento->Caption(), u"<Nenhum>"_s);
}

TEST_F(ImprimeDocumento, LookupsOfThePanel)
{
    modelo(1, u"a.odt"_s, "x");
    consulta(2, 1, u"PSQ"_s,
             u"SELECT CODIGO_ENTIDADE AS \"Código\", NOME AS \"Nome\" FROM TARVO_VEN.ENTIDADE"_s, 1);
    // The last two arguments turn the lookup on and tie it to query 2, whose first column is the
    // code and second the description.
    parametro(1, u"ENTIDADE"_s, u"Numérico"_s, 1, {}, 1, 2);
    parametro(1, u"SEM_BOTAO"_s, u"Caracter"_s, 2);
    escolhe(u"1"_s);

    auto* entidade = campo<ui::Edit>(u"ENTIDADE"_s);
    auto* descricao = campo<ui::Label>(u"lblPsqENTIDADE"_s);
    ASSERT_NE(descricao, nullptr);
    entidade->SetText(u"3"_s);
    janela->ParametroExit(u"ENTIDADE"_s);
    EXPECT_EQ(descricao->Caption(), u"Carla"_s);
    // a typed text is a value, never SQL
    entidade->SetText(u"3' OR '1'='1"_s);
    janela->ParametroExit(u"ENTIDADE"_s);
    EXPECT_EQ(descricao->Caption(), QString());

    // F3: the search button where there is one, nothing elsewhere
    int f3 = Qt::Key_F3;
    janela->ParametroKeyDown(u"SEM_BOTAO"_s, f3);
    EXPECT_TRUE(modal.Shown().isEmpty());
    // The handler is registered ahead of the key press because the call does not return until the
    // modal window closes. It picks code 2 and confirms, which must fill both the field and its
    // description.
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
        p.Query->Locate(u"Código"_s, 2);
        p.B_OK->Click();
    });
    janela->ParametroKeyDown(u"ENTIDADE"_s, f3);
    // Nothing pending proves that the search window did open.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(entidade->Text(), u"2"_s);
    EXPECT_EQ(descricao->Caption(), u"Bruno <<NOME>>"_s);
}

TEST_F(ImprimeDocumento, AUserMatchingOnlyThroughAPatternIsRefused)
{
    // Folder 2 belongs only to group 2, so the grant made in the constructor cannot let this model
    // through. The group's user is a percent sign, which a LIKE comparison would match to any
    // name; the refusal shows that it is compared literally.
    db.exec(
        u"INSERT INTO TARVO.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (2, 2)"_s);
    db.exec(u"INSERT INTO TARVO.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (2, '%')"_s);
    modelo(5, u"a.odt"_s, "x", u"D"_s, 2);
    // The refusal aborts out of the leaving handler after its message, and the caption stays at
    // none.
    EXPECT_THROW(escolhe(u"5"_s), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{kDocumentoNaoLocalizado});
    EXPECT_EQ(janela->lblDocumento->Caption(), u"<Nenhum>"_s);
}

TEST_F(ImprimeDocumento, PrintingWithoutWindowFillsTheListAndHandsEachCopyToTheOfficeProgram)
{
    escritorio();
    documento_teste::EscreveOdt(pasta.filePath(u"termo.odt"_s), u"<text:p>&lt;&lt;NOME&gt;&gt;</text:p>"_s);
    modelo(1, u"termo.odt"_s, conteudo(pasta.filePath(u"termo.odt"_s)));
    // The query finds its rows through the list stored under key 31, the order given to the
    // parameter below. If the lines were not stored before the query ran, no copy would come out.
    consulta(10, 1, u"ESCOLHIDAS"_s,
             u"SELECT NOME FROM TARVO_VEN.ENTIDADE WHERE TO_CHAR(CODIGO_ENTIDADE) IN "
             u"(SELECT CARACTER FROM TARVO.CLAUSULA_IN WHERE CHAVE = 31) ORDER BY CODIGO_ENTIDADE"_s);
    parametro(1, u"CODIGOS"_s, u"Lista de Valores"_s, 31);

    // The answer is queued first, because the print dialog opens inside the next call.
    dialogs.AnswerPrint();
    janela->ImprimeDocumentoSemTela(1, {{u"CODIGOS"_s, u"1\r\n2\r\n3"_s}}, janela->B_Visualiza);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 31"_s).toInt(), 3);
    const QString base = janela->Modelos->DiretorioTemp + u"termo.odt"_s;
    // The files reach the program one by one in row order, and no URL is opened, since this path
    // prints instead of previewing.
    EXPECT_EQ(impressos(), (QStringList{base + u"0.odt"_s, base + u"1.odt"_s, base + u"2.odt"_s}));
    EXPECT_EQ(dialogs.LastText(), kProcessoConcluido);
    EXPECT_TRUE(abertos.Urls.isEmpty());

    // an empty list clears its key (and, with no row, there is nothing to print)
    janela->ImprimeDocumentoSemTela(1, {{u"CODIGOS"_s, QString()}}, nullptr);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 31"_s).toInt(), 0);
}

TEST_F(ImprimeDocumento, AFailingHangingOrAbsentOfficeProgramPrintsNothing)
{
    documento_teste::EscreveOdt(pasta.filePath(u"carta.odt"_s), kCorpoOdt);
    modeloDeEntidades(1, u"carta.odt"_s, conteudo(pasta.filePath(u"carta.odt"_s)));
    // A limit of one second keeps the hanging case short; the message expected below quotes the
    // same number.
    QSettings().setValue(u"Escritorio/TempoLimite"_s, 1);
    struct Case
    {
        QString corpo;
        bool configurado;
        QString mensagem;
    } cases[] = {{u"echo 'sem papel na bandeja'; exit 2"_s, true, u"sem papel na bandeja"_s},
                 {u"exec sleep 30"_s, true, u"O programa de impressão não terminou em 1 segundos."_s},
                 {QString(), false, kSemSoftwareModelo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mensagem.toStdString());
        if (c.configurado)
            escritorio(c.corpo);
        else
            QSettings().remove(u"Escritorio/Imprimir"_s);
        dialogs.Clear();
        // Without a configured program no answer is queued, as the missing setting is reported
        // instead of printing.
        if (c.configurado)
            dialogs.AnswerPrint();
        janela->ImprimeDocumentoSemTela(1, {}, nullptr);
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        EXPECT_FALSE(dialogs.Texts().contains(kProcessoConcluido));
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    // a cancelled print dialog prints nothing and says nothing more
    escritorio();
    // The failing programs logged their files before failing, and those lines would hide whether
    // the cancelled call printed.
    QFile::remove(pasta.filePath(u"impressos.log"_s));
    dialogs.Clear();
    dialogs.AnswerPrint(false);
    janela->ImprimeDocumentoSemTela(1, {}, nullptr);
    EXPECT_TRUE(impressos().isEmpty());
    EXPECT_FALSE(dialogs.Texts().contains(kProcessoConcluido));
}

// The template's detail line names the query ENTIDADES, which is how its rows reach the fields.
// With a minimum of 2 by default, code 1 is filtered out, so the PDF must lack Ana and hold the
// other two.
TEST_F(ImprimeDocumento, AReportModelIsPreviewedFromItsStoredTemplate)
{
    modelo(7, QString(),
           "report \"Lista\"\ndetail ENTIDADES\nband detail 6\nfield 0 0 40 5 ENTIDADES.CODIGO\n"
           "field 45 0 100 5 ENTIDADES.NOME\n",
           u"R"_s);
    consulta(
        70, 7, u"ENTIDADES"_s,
        u"SELECT CODIGO_ENTIDADE AS CODIGO, NOME FROM TARVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE >= :MINIMO ORDER BY 1"_s);
    parametro(7, u"MINIMO"_s, u"Numérico"_s, 1, u"2"_s);
    const QString pdf = pasta.filePath(u"lista.pdf"_s);
    // The report is exported while its preview is open, and leaving the preview lets the blocked
    // call below return.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        p.ppViewer1->Report()->ExportPdf(pdf);
        p.B_SairClick();
    });
    janela->VisualizaDocumentoSemTela(7, {}, nullptr);
    EXPECT_EQ(modal.Pending(), 0);
    QProcess texto;
    // Needs pdftotext on the machine; if it cannot be started, the wait fails and the test stops
    // there.
    texto.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(texto.waitForFinished());
    const QString saida = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_FALSE(saida.contains(u"Ana"_s));
    EXPECT_TRUE(saida.contains(u"Bruno <<NOME>>"_s));
    EXPECT_TRUE(saida.contains(u"Carla"_s));
    EXPECT_EQ(janela->findChild<db::Query*>(u"RBqry_ENTIDADES"_s), nullptr);
}
