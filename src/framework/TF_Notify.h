#pragma once
// The e-mail notification window and queue. The module sends no e-mail itself: it queues one
// row of TARVO.NOTIFICACAO per recipient, with its attachments in TARVO.NOTIFICACAO_ANEXO, and a
// service of the suite sends them. Callers hand their recipients and message variables in the
// records below, or queue prepared notifications through notificar without the window.
#include "framework/TF_Single_Form5.h"
#include "platform/ui/Controls.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QTreeWidget>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class Button;
class DbGrid;
class Edit;
class GroupBox;
class Label;
class LookupComboBox;
class Memo;
class Panel;
} // namespace ui

// A message variable as it stands in the text ("<EMPRESA_CNPJ>") and its replacement.
struct TTag
{
    QVariant variavel;
    QVariant valor;
};

// A recipient entity and its message variables, in the order they were added.
class TEntidade
{
public:
    QVariant idEntidade;
    QList<TTag> ListaTags;

    // False, leaving the list as it is, when the variable is already there.
    bool adicionarTag(const QVariant& variavel, const QVariant& valor);
    bool adicionarTag(const TTag& tag);
    // The tag of that variable (compared without regard to case); null when absent.
    TTag* tag(const QString& variavel);
};

struct TAnexo
{
    QVariant nomeArquivo;    // without folder
    QVariant caminhoArquivo; // full path
    QVariant tamanhoArquivo; // display text
    QVariant idEntidade;     // 0: for every recipient; otherwise only for that entity
};

// One notification. Entidade is shared with the caller, who filled its tags; a notification
// built without one gets an empty entity of its own.
class TNotificacoes
{
public:
    QVariant chave;
    QVariant tabela;
    QVariant remetente;
    QVariant destinatario;
    QVariant assunto;
    QVariant mensagem;
    QVariant nome;
    QVariant codigoEmpresa;
    QVariant idProcesso;
    QList<TAnexo> ListaAnexos;
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

// The caller's recipients: the entity id as text with its entity.
using TListaEntidades = QList<QPair<QString, std::shared_ptr<TEntidade>>>;

// Replaces, tag by tag in list order, every occurrence of the variable, without regard to case.
QString SubstituiVariavelMensagem(const QList<TTag>& ListaTags, const QString& mensagemOriginal);
// The size of a file in bytes; -1 when it cannot be found.
qint64 TamanhoArquivoBytes(const QString& arquivo);
// "#.## Kb" and the like, as the attachment list shows it.
QString TamanhoFormatado(qint64 bytes);
QString getTamanhoArquivoFormatado(const QString& Caminho);
// One address as the queue accepts it.
bool EmailValido(const QString& email);

// The attachment list of the window.
class TListView : public ui::Control<QTreeWidget>
{
public:
    TListView(QWidget* parent, const QString& name);
    void AddItem(const QStringList& columns);
    // The selected line's first column; empty when none.
    QString Selected() const;
    void RemoveItem(const QString& first);
    QStringList Items() const; // first columns, in order
};

class TF_Notify : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Notify(QWidget* owner = nullptr);
    ~TF_Notify() override;

    ui::SpeedButton* btnEnviar;
    ui::Panel* pnlRemetente;
    ui::Label* lblRemetente;
    ui::LookupComboBox* cmbRemetente;
    ui::Label* lblAssunto;
    ui::Edit* edtAssunto;
    ui::SpeedButton* btnLocalizarAssunto;
    ui::Label* lblMensagem;
    ui::Memo* meMensagens;
    ui::GroupBox* grpDestinatarios;
    ui::DbGrid* grdDestinatario;
    ui::Button* btnEmailDestinatario;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Panel* pnlAnexo;
    ui::Label* lblAnexo;
    TListView* lvAnexos;
    ui::Button* btnAnexarArquivo;
    ui::Button* btnRemoverAnexo;

    db::Query* qryDestinatario;
    db::DataSource* dsDestinatario;
    db::Query* qryRemetente;
    db::DataSource* dsRemetente;
    db::Query* qryEntidade;
    db::Query* qryInserirNotificacoes;
    db::Query* qryInserirAnexoNotificacao;
    db::Query* qryLocalizaEmailEntidade;
    db::Query* qryInserirEmailEntidade;

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    QList<TNotificacoes> listaNotificacoes;
    QList<TAnexo> listaAnexos;
    TListaEntidades ListaEntidades;

    void gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                               const TListaEntidades& ListaEntidade, double vCodigoEmpresa,
                               bool vExibiListaAnexos);
    bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
    void removerAnexo(const QString& arquivo);
    // Queues each notification on its own: its row and attachments are written together or
    // not at all, a failure shows its message and the run goes on with the next one, and a file
    // that cannot be read fails that attachment only. True when every notification was queued
    // whole; otherwise false, after a summary naming the recipients that failed. Inside a
    // transaction the caller opened, the rows join it (a failed recipient's rows are removed).
    bool notificar(QList<TNotificacoes>& pListaNotificacoes);
    // The same, telling which notifications were queued (a row written, attachments or not).
    bool GeraNotificacoes(QList<TNotificacoes>& pListaNotificacoes, QVector<bool>& geradas);
    bool validarListaDeEmail(const QList<TNotificacoes>& pListaNotificacoes);

    void FormShow() override;
    void btnEnviarClick();
    void btnEmailDestinatarioClick();
    void btnLocalizarAssuntoClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void btnAnexarArquivoClick();
    void btnRemoverAnexoClick();
    void lvAnexosDblClick();

private:
    // The address type the process works with: "FI" for process 1, "CP" for process 2.
    QString TipoEmailProcesso(const QString& outro) const;
    void PreencheDestinatarios();
    void AcrescentaEmail(const QString& email);
    void MarcaTodos(int modo);
    void Desmarca(int linha);
    void GravaEmailsNovos(const QList<TNotificacoes>& pListaNotificacoes);
};
