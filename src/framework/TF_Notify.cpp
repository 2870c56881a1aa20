/*
 * Lets the user write one message and queues it as a database row, with its attachments, for each
 * ticked recipient. gerenciarNotificacoes comes first: it stores the process, table and company
 * and fills the recipient rows from the entities it is given. btnEnviarClick then turns the ticked
 * rows into TNotificacoes, has them validated, stores addresses not yet known and lets
 * GeraNotificacoes insert the rows. notificar gives callers that last step with a list of their
 * own. ListaEntidades supplies the tags replaced in the texts, and listaAnexos is the attachment
 * list that the visible one mirrors.
 */
#include "framework/TF_Notify.h"

#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

// --- records ------------------------------------------------------------------------------

TTag* TEntidade::tag(const QString& variavel)
{
    // The loop takes references because the result points at the stored tag: GeraNotificacoes
    // changes its value through it. The pointer holds only until ListaTags is changed.
    for (TTag& t : ListaTags)
        if (t.variavel.toString().compare(variavel, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool TEntidade::adicionarTag(const QVariant& variavel, const QVariant& valor)
{
    return adicionarTag(TTag{variavel, valor});
}

bool TEntidade::adicionarTag(const TTag& novo)
{
    // The lookup ignores case, so a variable that differs from a stored one only in case is
    // refused and the first value stays.
    if (tag(novo.variavel.toString()))
        return false;
    ListaTags << novo;
    return true;
}

QString SubstituiVariavelMensagem(const QList<TTag>& ListaTags, const QString& mensagemOriginal)
{
    QString mensagem = mensagemOriginal;
    // Tags are applied in list order, each over the result of the previous one, so a value that
    // contains the name of a later tag is replaced in turn.
    for (const TTag& t : ListaTags) {
        const QString variavel = t.variavel.toString();
        // QString::replace with an empty search text would insert the value around every
        // character.
        if (!variavel.isEmpty())
            mensagem.replace(variavel, t.valor.toString(), Qt::CaseInsensitive);
    }
    return mensagem;
}

qint64 TamanhoArquivoBytes(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // A missing path and a directory both give -1, which keeps them apart from an empty file with
    // size 0.
    return info.exists() && info.isFile() ? info.size() : -1;
}

QString TamanhoFormatado(qint64 bytes)
{
    // The size is kept as a 32-bit count, as the list has always shown it.
    const qint32 s = qint32(bytes);
    // The comparisons are strict, so an exact limit stays in the smaller unit: 1048576 shows as
    // 1024 Kb and 1024 as bytes, while 1536 is divided into 1.5 Kb.
    if (s > 1073741824)
        return db::FormatFloat(QStringLiteral("#.## Gb"), s / 1073741824.0);
    if (s > 1048576)
        return db::FormatFloat(QStringLiteral("#.## Mb"), s / 1048576.0);
    if (s <= 1024)
        return db::FormatFloat(QStringLiteral("#.## bytes"), s);
    return db::FormatFloat(QStringLiteral("#.## Kb"), s / 1024.0);
}

QString getTamanhoArquivoFormatado(const QString& Caminho)
{
    return TamanhoFormatado(TamanhoArquivoBytes(Caminho));
}

// Checks the form of a single address. The semicolon is among the refused characters, so a list
// has to be split before it gets here, as validarListaDeEmail does.
bool EmailValido(const QString& email)
{
    static const QString invalidos =
        QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    // Eight characters is the shortest accepted length. This test also makes front() and back()
    // below valid, since they need a text that is not empty.
    if (email.length() <= 7 || email.count(QLatin1Char('@')) != 1 || !email.contains(QLatin1Char('.')))
        return false;
    // With the @ excluded from both ends, the positions before and after it exist, and the two
    // at() calls below stay in range.
    for (QChar borda : {email.front(), email.back()})
        if (borda == QLatin1Char('.') || borda == QLatin1Char('@'))
            return false;
    const int arroba = email.indexOf(QLatin1Char('@'));
    if (email.at(arroba - 1) == QLatin1Char('.') || email.at(arroba + 1) == QLatin1Char('.'))
        return false;
    for (QChar c : email)
        if (c.isNull() || invalidos.contains(c))
            return false;
    return true;
}

// --- attachment list ----------------------------------------------------------------------

TListView::TListView(QWidget* parent, const QString& name) : Control(parent, name, ui::ComponentKind::Other)
{
    setRootIsDecorated(false);
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tamanho")});
    // Otherwise the size column, being the last, would take the spare width. The name column
    // stretches instead and the size keeps its 100 pixels.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    setColumnWidth(1, 100);
    headerItem()->setTextAlignment(1, Qt::AlignCenter);
}

void TListView::AddItem(const QStringList& columns)
{
    // Built with the tree as parent, the item is appended to it and owned by it.
    auto* item = new QTreeWidgetItem(this, columns);
    item->setTextAlignment(1, Qt::AlignCenter);
}

QString TListView::Selected() const
{
    const QTreeWidgetItem* item = currentItem();
    // Returns an empty text when no item is current, which btnRemoverAnexoClick takes as nothing
    // to remove.
    return item ? item->text(0) : QString();
}

void TListView::RemoveItem(const QString& first)
{
    // Runs backwards because taking an item moves the later ones up. takeTopLevelItem only
    // detaches the item, so it has to be deleted here.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        if (topLevelItem(i)->text(0) == first)
            delete takeTopLevelItem(i);
}

QStringList TListView::Items() const
{
    QStringList primeiras;
    for (int i = 0; i < topLevelItemCount(); ++i)
        primeiras << topLevelItem(i)->text(0);
    return primeiras;
}

// --- window -------------------------------------------------------------------------------

namespace {

// Name of the tick field. It must stay equal to the alias in the SQL of qryDestinatario, since the
// grid column and the loops over the rows look it up by this text.
const QString Selecionado = QStringLiteral("SELECIONADO");

// Writes a key in one form whatever numeric type the variant holds, so that it can be compared
// with the keys of ListaEntidades. A key that is already text is returned unchanged, so "00123"
// keeps its zeros. A null key gives an empty text.
QString TextoChave(const QVariant& valor)
{
    bool numero = false;
    const double n = valor.toDouble(&numero);
    if (numero && valor.typeId() != QMetaType::QString)
        return db::NumberText(n);
    return valor.toString();
}

} // namespace

TF_Notify::TF_Notify(QWidget* owner) : TF_Single_Form5(owner)
{
    SetCaption(QStringLiteral("Notificação"));
    resize(720, 640);

    btnEnviar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnEnviar"), QStringLiteral("&Enviar"),
                                    QStringLiteral("Enviar Notificação"));
    btnEnviar->OnClick = [this] { btnEnviarClick(); };
    // Sending comes first on the bar, before the inherited exit.
    if (auto* barra = qobject_cast<QBoxLayout*>(ToolBar1->layout())) {
        barra->removeWidget(btnEnviar);
        barra->insertWidget(0, btnEnviar);
    }

    qryDestinatario = new db::Query(this);
    qryDestinatario->setObjectName(QStringLiteral("qryDestinatario"));
    // Opens empty: the window fills it and never writes it back.
    qryDestinatario->SQL = QStringLiteral(R"(SELECT 0 SELECIONADO,
       ID_ENTIDADE,
       CODIGO_ENTIDADE CODIGO_CLIENTE,
       NOME RAZAO_SOCIAL,
       E_MAIL EMAIL
  FROM TARVO_VEN.ENTIDADE
 WHERE 1 = 2)");
    // The posts made while filling, ticking and editing rows stay in memory, as these rows exist
    // only for the window.
    qryDestinatario->CachedUpdates = true;
    dsDestinatario = new db::DataSource(this);
    dsDestinatario->SetDataSet(qryDestinatario);

    qryRemetente = new db::Query(this);
    qryRemetente->setObjectName(QStringLiteral("qryRemetente"));
    // ORDEM puts the default sender of the process before the user's own addresses.
    // gerenciarNotificacoes preselects the first row, so this order decides the suggested sender.
    qryRemetente->SQL = QStringLiteral(R"(SELECT REMETENTE_DEFAULT, ORDEM
  FROM (SELECT P.REMETENTE_DEFAULT, 1 ORDEM
          FROM TARVO.PROCESSO_NOTIFICACAO P
         WHERE P.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO
        UNION ALL
        SELECT EE.EMAIL REMETENTE_DEFAULT, 2 ORDEM
          FROM TARVO_RH.FUNCIONARIO F
          JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = F.ID_ENTIDADE
         WHERE TRIM(F.USERNAME) = TRIM(:USUARIO))
 ORDER BY ORDEM)");
    dsRemetente = new db::DataSource(this);
    dsRemetente->SetDataSet(qryRemetente);

    qryEntidade = new db::Query(this);
    // The outer join keeps an entity without addresses: it comes back as one row with a null EMAIL
    // and still becomes a recipient. An address without a type counts as PE.
    qryEntidade->SQL = QStringLiteral(R"(SELECT E.CODIGO_ENTIDADE,
       E.NOME,
       EE.EMAIL,
       NVL(EE.TIPO_MAIL, 'PE') TIPO_MAIL
  FROM TARVO_VEN.ENTIDADE E
  LEFT JOIN TARVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY EE.ID_ENTIDADE_EMAIL)");

    qryInserirNotificacoes = new db::Query(this);
    // The id is bound and not drawn inside the statement, because the attachments and the clean-up
    // after an error need the same number.
    qryInserirNotificacoes->SQL = QStringLiteral(R"(INSERT INTO TARVO.NOTIFICACAO
  (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE,
   DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)
VALUES
  (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, SYSDATE, TRIM(:USUARIO_CRIACAO), 'E', :REMETENTE,
   :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA))");

    qryInserirAnexoNotificacao = new db::Query(this);
    qryInserirAnexoNotificacao->SQL = QStringLiteral(R"(INSERT INTO TARVO.NOTIFICACAO_ANEXO
  (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)
VALUES
  (TARVO.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO))");

    qryLocalizaEmailEntidade = new db::Query(this);
    // Compared in lower case on both sides, and the insert below stores lower case, so an address
    // typed with other capitals is not added again.
    qryLocalizaEmailEntidade->SQL = QStringLiteral(
        "SELECT 1 FROM TARVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :ID_ENTIDADE AND TIPO_MAIL = :TIPO_EMAIL "
        "AND LOWER(EMAIL) = LOWER(:EMAIL)");

    qryInserirEmailEntidade = new db::Query(this);
    qryInserirEmailEntidade->SQL = QStringLiteral(R"(INSERT INTO TARVO_VEN.ENTIDADE_EMAIL
  (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)
VALUES
  (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_EMAIL, LOWER(:EMAIL)))");

    // The areas are placed by fixed coordinates: sender from 52 to 100, message from 166 to 414,
    // recipients from 420 to 550 and attachments from 554 to 634, in a window 640 high. A change
    // to one height means moving what lies below it.
    pnlRemetente = new ui::Panel(this, QStringLiteral("pnlRemetente"));
    pnlRemetente->SetBounds(8, 52, 704, 48);
    lblRemetente = new ui::Label(pnlRemetente, QStringLiteral("lblRemetente"), QStringLiteral("Remetente"));
    lblRemetente->SetBounds(8, 2, 120, 16);
    cmbRemetente = new ui::LookupComboBox(pnlRemetente, QStringLiteral("cmbRemetente"));
    cmbRemetente->SetBounds(8, 20, 688, 21);
    cmbRemetente->SetStyle(ui::ComboStyle::csDropDownList);
    // Key and list field are the same, so KeyValue() gives btnEnviarClick the sender address
    // itself.
    cmbRemetente->SetKeyField(QStringLiteral("REMETENTE_DEFAULT"));
    cmbRemetente->SetListField(QStringLiteral("REMETENTE_DEFAULT"));
    cmbRemetente->SetListSource(dsRemetente);

    lblAssunto = new ui::Label(this, QStringLiteral("lblAssunto"), QStringLiteral("Assunto"));
    lblAssunto->SetBounds(16, 104, 120, 16);
    edtAssunto = new ui::Edit(this, QStringLiteral("edtAssunto"));
    edtAssunto->SetBounds(16, 122, 660, 21);
    lblAssunto->SetFocusControl(edtAssunto);
    btnLocalizarAssunto = new ui::SpeedButton(this, QStringLiteral("btnLocalizarAssunto"),
                                              QStringLiteral("..."), QStringLiteral("Selecionar o Assunto"));
    btnLocalizarAssunto->SetBounds(680, 121, 24, 23);
    btnLocalizarAssunto->OnClick = [this] { btnLocalizarAssuntoClick(); };
    lblMensagem = new ui::Label(this, QStringLiteral("lblMensagem"), QStringLiteral("Mensagem"));
    lblMensagem->SetBounds(16, 148, 120, 16);
    meMensagens = new ui::Memo(this, QStringLiteral("meMensagens"));
    meMensagens->SetBounds(16, 166, 688, 248);
    lblMensagem->SetFocusControl(meMensagens);

    grpDestinatarios =
        new ui::GroupBox(this, QStringLiteral("grpDestinatarios"), QStringLiteral("Destinatários"));
    grpDestinatarios->SetBounds(8, 420, 704, 130);
    grdDestinatario = new ui::DbGrid(grpDestinatarios, QStringLiteral("grdDestinatario"), dsDestinatario);
    grdDestinatario->SetBounds(8, 18, 560, 104);
    // Code and name below are read only. The tick and the e-mail stay editable, so addresses can
    // be typed by hand, several of them separated by semicolons.
    ui::Column* coluna = grdDestinatario->AddColumn(Selecionado, QStringLiteral(" "), 30);
    coluna->CheckBox = true;
    coluna = grdDestinatario->AddColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 60);
    coluna->ReadOnly = true;
    coluna = grdDestinatario->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 200);
    coluna->ReadOnly = true;
    grdDestinatario->AddColumn(QStringLiteral("EMAIL"), QStringLiteral("e-mail"), 260);
    btnEmailDestinatario =
        new ui::Button(grpDestinatarios, QStringLiteral("btnEmailDestinatario"), QStringLiteral("e-mail"));
    btnEmailDestinatario->SetBounds(576, 18, 120, 23);
    btnEmailDestinatario->OnClick = [this] { btnEmailDestinatarioClick(); };
    b_SelecionarTodos = new ui::Button(grpDestinatarios, QStringLiteral("b_SelecionarTodos"),
                                       QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->SetBounds(576, 44, 120, 23);
    b_SelecionarTodos->OnClick = [this] { b_SelecionarTodosClick(); };
    b_DesmarcarTodos = new ui::Button(grpDestinatarios, QStringLiteral("b_DesmarcarTodos"),
                                      QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->SetBounds(576, 70, 120, 23);
    b_DesmarcarTodos->OnClick = [this] { b_DesmarcarTodosClick(); };
    b_InverterSelecao = new ui::Button(grpDestinatarios, QStringLiteral("b_InverterSelecao"),
                                       QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->SetBounds(576, 96, 120, 23);
    b_InverterSelecao->OnClick = [this] { b_InverterSelecaoClick(); };

    pnlAnexo = new ui::Panel(this, QStringLiteral("pnlAnexo"));
    pnlAnexo->SetBounds(8, 554, 704, 80);
    lblAnexo = new ui::Label(pnlAnexo, QStringLiteral("lblAnexo"), QStringLiteral("Anexo"));
    lblAnexo->SetBounds(8, 2, 120, 16);
    lvAnexos = new TListView(pnlAnexo, QStringLiteral("lvAnexos"));
    lvAnexos->SetBounds(8, 20, 560, 56);
    lvAnexos->OnDblClick = [this] { lvAnexosDblClick(); };
    btnAnexarArquivo =
        new ui::Button(pnlAnexo, QStringLiteral("btnAnexarArquivo"), QStringLiteral("Anexar Arquivo"));
    btnAnexarArquivo->SetBounds(576, 20, 120, 23);
    btnAnexarArquivo->OnClick = [this] { btnAnexarArquivoClick(); };
    btnRemoverAnexo =
        new ui::Button(pnlAnexo, QStringLiteral("btnRemoverAnexo"), QStringLiteral("Remover Anexo"));
    btnRemoverAnexo->SetBounds(576, 48, 120, 23);
    btnRemoverAnexo->OnClick = [this] { btnRemoverAnexoClick(); };
}

TF_Notify::~TF_Notify() = default;

QString TF_Notify::TipoEmailProcesso(const QString& outro) const
{
    if (idProcesso == 1)
        return QStringLiteral("FI");
    if (idProcesso == 2)
        return QStringLiteral("CP");
    return outro;
}

void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                                      const TListaEntidades& ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    // Set before anything else, because the sender query and TipoEmailProcesso, called from
    // PreencheDestinatarios, both depend on it.
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->SetVisible(vExibiListaAnexos);
    meMensagens->resize(meMensagens->width(), vExibiListaAnexos ? 248 : 378);

    // Reopening the query, which selects no rows, discards the recipients of an earlier call.
    qryDestinatario->Close();
    qryDestinatario->Open();
    qryRemetente->Close();
    qryRemetente->ParamByName(QStringLiteral("ID_PROCESSO"))->Value = idProcesso;
    qryRemetente->ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario().trimmed();
    qryRemetente->Open();
    grdDestinatario->ColumnByField(QStringLiteral("CODIGO_CLIENTE"))->SetTitle(QStringLiteral("Código"));
    // The list has to be loaded from the reopened query before a key is chosen in it.
    cmbRemetente->ReloadList();
    if (!qryRemetente->IsEmpty())
        cmbRemetente->SetKeyValue(qryRemetente->ValueAt(0, 0));

    ListaEntidades = ListaEntidade;
    PreencheDestinatarios();
}

void TF_Notify::PreencheDestinatarios()
{
    // Empty for processes other than 1 and 2: their recipients start with a blank e-mail for the
    // user to fill in.
    const QString tipo = TipoEmailProcesso(QString());
    qryDestinatario->DisableControls();
    for (const auto& [id, entidade] : ListaEntidades) {
        qryEntidade->Close();
        qryEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = entidade->idEntidade;
        qryEntidade->Open();
        // An id without an entity in the database adds no recipient row.
        if (qryEntidade->IsEmpty())
            continue;
        qryDestinatario->Append();
        // Recipients start ticked, so sending without touching the grid reaches them all.
        qryDestinatario->FieldByName(Selecionado)->AsInteger = 1;
        qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value =
            qryEntidade->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value;
        qryDestinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value =
            qryEntidade->FieldByName(QStringLiteral("NOME"))->Value;
        qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value = entidade->idEntidade;
        // Collects the addresses of the wanted type into one field while the new row is still
        // being inserted. With process 1, an entity with two FI addresses and one PE address gets
        // the two FI ones, joined by a semicolon in order of their ids.
        for (; !qryEntidade->Eof(); qryEntidade->Next()) {
            const QString email = qryEntidade->FieldByName(QStringLiteral("EMAIL"))->AsString;
            if (!tipo.isEmpty() && !email.isEmpty() &&
                qryEntidade->FieldByName(QStringLiteral("TIPO_MAIL"))->AsString == tipo)
                AcrescentaEmail(email);
        }
        qryDestinatario->Post();
    }
    qryEntidade->Close();
    qryDestinatario->First();
    qryDestinatario->EnableControls();
}

// Adds an address to the current row. The caller must have put qryDestinatario in insert or edit
// mode and must post afterwards. A blank field takes the address alone, so no leading semicolon
// appears, which validation would refuse as an empty address.
void TF_Notify::AcrescentaEmail(const QString& email)
{
    db::Field* campo = qryDestinatario->FieldByName(QStringLiteral("EMAIL"));
    const QString atual = campo->AsString;
    campo->AsString = atual.trimmed().isEmpty() ? email : atual + QLatin1Char(';') + email;
}

bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade)
{
    const QString nome = anexo.nomeArquivo.toString();
    for (const TAnexo& existente : std::as_const(listaAnexos)) {
        // Attachments are identified by file name, not by path, since the visible list, the
        // removal and the opening know only the name. Two files of the same name from different
        // folders therefore cannot go together, even if the case differs.
        if (existente.nomeArquivo.toString().compare(nome, Qt::CaseInsensitive) == 0) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome +
                               QStringLiteral("\" já foi anexado. Por favor verifique."),
                           ui::mtWarning, {ui::mbOK});
            return false;
        }
    }
    TAnexo copia = anexo;
    // The owner argument replaces the one in the record. With 0 the file goes to every recipient;
    // another value limits it to that entity.
    copia.idEntidade = idEntidade;
    listaAnexos << copia;
    return true;
}

void TF_Notify::removerAnexo(const QString& arquivo)
{
    for (int i = 0; i < listaAnexos.size(); ++i) {
        if (listaAnexos[i].nomeArquivo.toString() == arquivo) {
            listaAnexos.removeAt(i);
            // Leaves at once, because removeAt has shifted the later indexes. Names are unique in
            // the list, so one removal is enough.
            return;
        }
    }
}

void TF_Notify::FormShow()
{
    TF_Single_Form5::FormShow();
    // Rebuilt from listaAnexos, because adicionarAnexo does not touch the visible list and may
    // have been called before the window appears. Clearing first avoids repeated lines when it is
    // shown again.
    lvAnexos->clear();
    for (const TAnexo& anexo : std::as_const(listaAnexos))
        lvAnexos->AddItem({anexo.nomeArquivo.toString(), anexo.tamanhoArquivo.toString()});
}

// Writes the tick of each row: 1 ticks, 0 unticks and a negative mode inverts. When inverting, 1
// becomes 0 and any other value becomes 1.
void TF_Notify::MarcaTodos(int modo)
{
    qryDestinatario->CheckBrowseMode();
    // The loop moves the cursor through the whole dataset. The bookmark brings the user back to
    // the same row, with the controls disabled in between.
    const db::Bookmark marca = qryDestinatario->GetBookmark();
    qryDestinatario->DisableControls();
    for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
        db::Field* campo = qryDestinatario->FieldByName(Selecionado);
        qryDestinatario->Edit();
        campo->AsInteger = modo < 0 ? (campo->AsInteger == 1 ? 0 : 1) : modo;
        qryDestinatario->Post();
    }
    if (qryDestinatario->BookmarkValid(marca))
        qryDestinatario->GotoBookmark(marca);
    qryDestinatario->EnableControls();
}

void TF_Notify::Desmarca(int linha)
{
    const db::Bookmark marca = qryDestinatario->GetBookmark();
    qryDestinatario->DisableControls();
    // linha counts from 0, as ValueAt does, while record numbers count from 1: row 0 is record 1.
    qryDestinatario->SetRecNo(linha + 1);
    qryDestinatario->Edit();
    qryDestinatario->FieldByName(Selecionado)->AsInteger = 0;
    qryDestinatario->Post();
    if (qryDestinatario->BookmarkValid(marca))
        qryDestinatario->GotoBookmark(marca);
    qryDestinatario->EnableControls();
}

void TF_Notify::b_SelecionarTodosClick()
{
    MarcaTodos(1);
}

void TF_Notify::b_DesmarcarTodosClick()
{
    MarcaTodos(0);
}

void TF_Notify::b_InverterSelecaoClick()
{
    MarcaTodos(-1);
}

void TF_Notify::btnEmailDestinatarioClick()
{
    // Ends an edit still open in the grid, so that the row is read and then edited from its posted
    // state.
    qryDestinatario->CheckBrowseMode();
    if (qryDestinatario->IsEmpty())
        return;
    const double codigo = qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat;
    const QString tipo = TipoEmailProcesso(QStringLiteral("TODOS"));
    // Only numbers of the window's own rows and a fixed type go into the text.
    const QString sql = QStringLiteral(R"(SELECT EE.EMAIL "Email",
       DECODE(EE.TIPO_MAIL, 'FI', 'Financeiro', 'FA', 'Faturamento', 'CO', 'Comercial',
              'EX', 'Exportação', 'PE', 'Pessoal', 'CP', 'Compras',
              'Transferencia de Arquivos') "Tipo de Email"
  FROM TARVO_VEN.ENTIDADE_EMAIL EE
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = EE.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = %1
   AND NVL(EE.TIPO_MAIL, ' ') <> '%2'
/* Clausula WHERE */)")
                            .arg(db::NumberText(codigo), tipo);
    // The search window is shared through its global pointer and created only on first use.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant email = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    // No address came back, so the row is not put into edit mode.
    if (email.isNull() || email.toString().isEmpty())
        return;
    qryDestinatario->Edit();
    AcrescentaEmail(email.toString());
    qryDestinatario->Post();
}

void TF_Notify::btnLocalizarAssuntoClick()
{
    const QString processo = db::NumberText(idProcesso);
    const QString sql =
        QStringLiteral(R"(SELECT ID_AUTO_TEXTO "Código", ASSUNTO "Assunto", MENSAGEM "Mensagem"
  FROM TARVO.AUTO_TEXTO
 WHERE ID_PROCESSO_NOTIFICACAO = %1
/* Clausula WHERE */)")
            .arg(processo);
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant id = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (id.isNull())
        return;
    // Subject and message are both read by the chosen id, again limited to the texts of the
    // current process.
    const QString condicao = QStringLiteral("id_processo_notificacao = ") + processo;
    edtAssunto->SetText(BuscaCampo(QStringLiteral("TARVO.auto_texto"), QStringLiteral("assunto"),
                                   QStringLiteral("id_auto_texto"), condicao, id)
                            .toString());
    meMensagens->Add(BuscaCampo(QStringLiteral("TARVO.auto_texto"), QStringLiteral("mensagem"),
                                QStringLiteral("id_auto_texto"), condicao, id)
                         .toString());
}

void TF_Notify::btnAnexarArquivoClick()
{
    QString arquivo;
    if (!ui::OpenDialog(arquivo, QStringLiteral("*.*")) || !QFileInfo::exists(arquivo))
        return;
    const QFileInfo info(arquivo);
    // The absolute path is kept for opening and reading the file later, and only the name is
    // shown. Owner 0 sends the file to every recipient.
    TAnexo anexo{info.fileName(), info.absoluteFilePath(), getTamanhoArquivoFormatado(arquivo), 0};
    // The visible line is added only when the record was accepted, which keeps both lists equal.
    if (adicionarAnexo(anexo, 0))
        lvAnexos->AddItem({anexo.nomeArquivo.toString(), anexo.tamanhoArquivo.toString()});
}

void TF_Notify::btnRemoverAnexoClick()
{
    const QString arquivo = lvAnexos->Selected();
    if (arquivo.isEmpty())
        return;
    // The name was copied from the item above, so it remains usable for removerAnexo after the
    // item is deleted.
    lvAnexos->RemoveItem(arquivo);
    removerAnexo(arquivo);
}

void TF_Notify::lvAnexosDblClick()
{
    const QString arquivo = lvAnexos->Selected();
    for (const TAnexo& anexo : std::as_const(listaAnexos))
        if (anexo.nomeArquivo.toString() == arquivo)
            AbreArquivo(anexo.caminhoArquivo.toString(), this);
}

// Checks the notifications in order and stops at the first problem, so the user sees one message
// at a time, naming the entity concerned.
bool TF_Notify::validarListaDeEmail(const QList<TNotificacoes>& pListaNotificacoes)
{
    for (const TNotificacoes& n : pListaNotificacoes) {
        const QString entidade =
            TextoChave(n.chave) + QStringLiteral(" - ") + n.nome.toString() + QLatin1Char('!');
        // Shows the text with the entity appended and returns false, so that each check can report
        // and leave in a single statement.
        const auto recusa = [&](const QString& texto) {
            ui::MessageDlg(texto + entidade, ui::mtWarning, {ui::mbOK});
            return false;
        };
        if (n.mensagem.toString().trimmed().isEmpty())
            return recusa(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: "));
        if (n.remetente.toString().isEmpty())
            return recusa(QStringLiteral("É Necessário Informar o Remetente para a Entidade: "));
        if (n.assunto.toString().isEmpty())
            return recusa(QStringLiteral("É Necessário Informar o Assunto para a Entidade: "));
        const QString destinatario = n.destinatario.toString();
        if (destinatario.trimmed().isEmpty())
            return recusa(QStringLiteral("É Necessário informar o Email para a Entidade: "));
        // A text that ends with ";" leaves an empty last address, which is refused.
        for (const QString& email : destinatario.split(QLatin1Char(';')))
            if (!EmailValido(email))
                return recusa(QStringLiteral("Email Inválido para a Entidade: "));
    }
    return true;
}

// Saves the addresses of the notifications under the type of the process. With process 1 a typed
// address is stored as FI, and PreencheDestinatarios offers it the next time that entity is
// loaded.
void TF_Notify::GravaEmailsNovos(const QList<TNotificacoes>& pListaNotificacoes)
{
    const QString tipo = TipoEmailProcesso(QStringLiteral("PE"));
    for (const TNotificacoes& n : pListaNotificacoes) {
        QString texto = n.destinatario.toString().trimmed();
        texto.remove(QLatin1Char('\r'));
        texto.remove(QLatin1Char('\n'));
        // The list is trimmed piece by piece, and empty pieces, such as the one after the added
        // semicolon, are skipped.
        for (const QString& pedaco : (texto + QLatin1Char(';')).split(QLatin1Char(';'))) {
            const QString email = pedaco.trimmed();
            if (email.isEmpty())
                continue;
            // A new address is a convenience for the next time: it never stops the sending.
            try {
                qryLocalizaEmailEntidade->Close();
                qryLocalizaEmailEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = n.chave;
                qryLocalizaEmailEntidade->ParamByName(QStringLiteral("TIPO_EMAIL"))->Value = tipo;
                qryLocalizaEmailEntidade->ParamByName(QStringLiteral("EMAIL"))->Value = email;
                qryLocalizaEmailEntidade->Open();
                const bool existe = !qryLocalizaEmailEntidade->IsEmpty();
                qryLocalizaEmailEntidade->Close();
                // Already stored for this entity and type, so nothing is inserted. The same
                // address under another type does not count.
                if (existe)
                    continue;
                qryInserirEmailEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = n.chave;
                qryInserirEmailEntidade->ParamByName(QStringLiteral("TIPO_EMAIL"))->Value = tipo;
                qryInserirEmailEntidade->ParamByName(QStringLiteral("EMAIL"))->Value = email;
                qryInserirEmailEntidade->ExecSQL();
            } catch (const std::exception&) {
            }
        }
    }
}

// Entry for callers that bring their own list. Each item needs its Entidade set, because its id
// and tags are read through it. Only the overall result is returned, without telling which items
// succeeded.
bool TF_Notify::notificar(QList<TNotificacoes>& pListaNotificacoes)
{
    QVector<bool> geradas;
    return GeraNotificacoes(pListaNotificacoes, geradas);
}

bool TF_Notify::GeraNotificacoes(QList<TNotificacoes>& pListaNotificacoes, QVector<bool>& geradas)
{
    db::Database& banco = db::Database::Get(qryInserirNotificacoes->DatabaseName);
    // One flag per notification, at the same index. It turns true only once the row and its
    // attachments are written, and committed when the transaction is opened here.
    geradas.fill(false, pListaNotificacoes.size());
    QStringList naoGeradas;
    QStringList semAnexo;
    for (qsizetype i = 0; i < pListaNotificacoes.size(); ++i) {
        TNotificacoes& n = pListaNotificacoes[i];
        const QString entidade = TextoChave(n.chave) + QStringLiteral(" - ") + n.nome.toString();

        // The files are read first: one that cannot be read fails that attachment only, and
        // the message lists only what really goes with the notification.
        QList<QPair<QString, QByteArray>> anexos;
        QStringList perdidos;
        const double dono = n.Entidade->idEntidade.toDouble();
        for (const TAnexo& anexo : std::as_const(n.ListaAnexos)) {
            const double para = anexo.idEntidade.toDouble();
            // Files of other entities are passed over: one marked 57 goes only with entity 57, and
            // one marked 0 goes with each.
            if (para != 0 && para != dono)
                continue;
            QFile arquivo(anexo.caminhoArquivo.toString());
            if (!arquivo.open(QIODevice::ReadOnly)) {
                ui::MessageDlg(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ") +
                                   QStringLiteral("Não foi possível ler o arquivo ") +
                                   anexo.caminhoArquivo.toString() + QStringLiteral(": ") +
                                   arquivo.errorString(),
                               ui::mtError, {ui::mbOK});
                perdidos << anexo.nomeArquivo.toString();
                continue;
            }
            // Read completely before the transaction starts, so slow or failing files do not hold
            // it open.
            anexos.append({anexo.nomeArquivo.toString(), arquivo.readAll()});
        }
        QStringList nomes;
        for (const auto& anexo : std::as_const(anexos))
            nomes << anexo.first;
        // Has to happen before the texts are substituted below, which read this value. With two
        // files read, it becomes their names joined by "; ". An entity without this tag is left as
        // it is.
        if (TTag* lista = n.Entidade->tag(QStringLiteral("<LISTA_ANEXO>")))
            lista->valor = nomes.join(QStringLiteral("; "));

        // The row and its attachments are one unit: all of them or none for this recipient.
        const bool propria = !banco.InTransaction();
        double id = 0;
        bool linhaGravada = false;
        try {
            if (propria)
                banco.StartTransaction();
            // Taken inside the try, so a failure here counts against this recipient only and the
            // loop goes on.
            id = ProximoSequencial(QStringLiteral("TARVO.SQ_NOTIFICACAO"));
            qryInserirNotificacoes->ParamByName(QStringLiteral("ID_NOTIFICACAO"))->Value = id;
            qryInserirNotificacoes->ParamByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO"))->Value =
                n.idProcesso;
            qryInserirNotificacoes->ParamByName(QStringLiteral("USUARIO_CRIACAO"))->Value = RetornaUsuario();
            qryInserirNotificacoes->ParamByName(QStringLiteral("REMETENTE"))->Value = n.remetente;
            qryInserirNotificacoes->ParamByName(QStringLiteral("DESTINATARIO"))->Value = n.destinatario;
            qryInserirNotificacoes->ParamByName(QStringLiteral("ASSUNTO"))->Value =
                SubstituiVariavelMensagem(n.Entidade->ListaTags, n.assunto.toString());
            qryInserirNotificacoes->ParamByName(QStringLiteral("MENSAGEM"))->Value =
                SubstituiVariavelMensagem(n.Entidade->ListaTags, n.mensagem.toString());
            qryInserirNotificacoes->ParamByName(QStringLiteral("TABELA"))->Value = n.tabela;
            // A missing key is stored as null, not as the empty text TextoChave would give.
            qryInserirNotificacoes->ParamByName(QStringLiteral("CHAVE"))->Value =
                n.chave.isNull() ? QVariant() : QVariant(TextoChave(n.chave));
            qryInserirNotificacoes->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = n.codigoEmpresa;
            qryInserirNotificacoes->ExecSQL();
            // Tells the handler that there is something to delete when the transaction belongs to
            // the caller.
            linhaGravada = true;
            for (const auto& [nome, conteudo] : std::as_const(anexos)) {
                qryInserirAnexoNotificacao->ParamByName(QStringLiteral("ID_NOTIFICACAO"))->Value = id;
                qryInserirAnexoNotificacao->ParamByName(QStringLiteral("ANEXO"))->AsBlob = conteudo;
                qryInserirAnexoNotificacao->ParamByName(QStringLiteral("NOME_ARQUIVO"))->Value = nome;
                qryInserirAnexoNotificacao->ExecSQL();
            }
            if (propria)
                banco.Commit();
            geradas[i] = true;
        } catch (...) {
            const QString erro = ui::ExceptionMessage(std::current_exception());
            if (propria) {
                // StartTransaction may itself have been the call that failed, and then there is
                // nothing to roll back.
                if (banco.InTransaction())
                    banco.Rollback();
            } else if (linhaGravada) {
                // Inside the caller's transaction only this recipient's rows are taken back.
                try {
                    db::Binds chave;
                    chave.set(QStringLiteral("ID"), id);
                    // The attachments go first because they refer to the notification by its id.
                    banco.session().Execute(
                        QStringLiteral("DELETE FROM TARVO.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = :ID"),
                        chave);
                    banco.session().Execute(
                        QStringLiteral("DELETE FROM TARVO.NOTIFICACAO WHERE ID_NOTIFICACAO = :ID"), chave);
                } catch (...) {
                }
            }
            ui::MessageDlg(QStringLiteral("Erro ao gerar Notificação. Erro: ") + erro, ui::mtError,
                           {ui::mbOK});
            naoGeradas << entidade;
            // Goes on with the next recipient; the failure is listed again in the summary.
            continue;
        }
        // The notification itself was queued, so its flag stays true, but the missing files still
        // make the method return false and appear in the summary.
        if (!perdidos.isEmpty())
            semAnexo << entidade + QStringLiteral(" (") + perdidos.join(QStringLiteral("; ")) +
                            QLatin1Char(')');
    }
    if (naoGeradas.isEmpty() && semAnexo.isEmpty())
        return true;

    QString resumo = QStringLiteral("Atenção! Nem todas as notificações foram geradas por completo.");
    if (!naoGeradas.isEmpty())
        resumo +=
            QStringLiteral("\r\n\r\nNotificações não geradas:\r\n") + naoGeradas.join(QStringLiteral("\r\n"));
    if (!semAnexo.isEmpty())
        resumo += QStringLiteral("\r\n\r\nNotificações geradas sem o(s) anexo(s):\r\n") +
                  semAnexo.join(QStringLiteral("\r\n"));
    ui::MessageDlg(resumo, ui::mtWarning, {ui::mbOK});
    return false;
}

void TF_Notify::btnEnviarClick()
{
    if (ui::MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // Posts a tick or an address still being edited, as the rows are read by position below.
    qryDestinatario->CheckBrowseMode();
    const int campoSelecionado = qryDestinatario->FieldByName(Selecionado)->Index();
    QList<int> selecionados;
    // Reads by row number without moving the cursor. The numbers kept in selecionados have the
    // same order as listaNotificacoes and, later, geradas.
    for (int r = 0; r < qryDestinatario->RecordCount(); ++r)
        if (qryDestinatario->ValueAt(r, campoSelecionado).toInt() == 1)
            selecionados << r;
    if (selecionados.isEmpty()) {
        ui::MessageDlg(
            QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."),
            ui::mtWarning, {ui::mbOK});
        return;
    }

    try {
        listaNotificacoes.clear();
        const auto valor = [this](int r, const char* campo) {
            return qryDestinatario->ValueAt(r, qryDestinatario->FieldByName(QLatin1String(campo))->Index());
        };
        for (int r : std::as_const(selecionados)) {
            TNotificacoes n;
            // Subject, message, sender and attachments are the same for each recipient. The tags
            // are replaced only in GeraNotificacoes, so validation sees the text as typed.
            n.assunto = edtAssunto->Text();
            n.mensagem = meMensagens->Text();
            n.remetente = cmbRemetente->KeyValue();
            n.destinatario = valor(r, "EMAIL");
            n.tabela = vTabela;
            n.chave = valor(r, "ID_ENTIDADE");
            n.nome = valor(r, "RAZAO_SOCIAL");
            n.idProcesso = idProcesso;
            n.codigoEmpresa = codigoEmpresa;
            n.ListaAnexos = listaAnexos;
            // Finds the entity whose tags belong to this row. The keys of ListaEntidades must be
            // written as TextoChave writes the id, or no entity is matched.
            const QString id = TextoChave(n.chave);
            for (const auto& [texto, entidade] : std::as_const(ListaEntidades))
                if (texto == id)
                    n.Entidade = entidade;
            listaNotificacoes << n;
        }
        if (validarListaDeEmail(listaNotificacoes)) {
            // Comes after validation, so only addresses that passed it are stored for later use.
            GravaEmailsNovos(listaNotificacoes);
            QVector<bool> geradas;
            if (!GeraNotificacoes(listaNotificacoes, geradas)) {
                // The window stays open for what failed; the recipients already queued are
                // unticked so that sending again does not queue them twice.
                for (qsizetype i = 0; i < geradas.size(); ++i)
                    if (geradas[i])
                        Desmarca(selecionados[int(i)]);
                listaNotificacoes.clear();
                return;
            }
            ui::MessageDlg(QStringLiteral("Notificações Geradas com Sucesso!"), ui::mtInformation,
                           {ui::mbOK});
        }
    } catch (...) {
        // An error leaves the window open with its contents, and the list is rebuilt from them on
        // the next attempt.
        ui::MessageDlg(QStringLiteral("Erro: ") + ui::ExceptionMessage(std::current_exception()), ui::mtError,
                       {ui::mbOK});
        listaNotificacoes.clear();
        return;
    }
    listaNotificacoes.clear();
    Close();
}
