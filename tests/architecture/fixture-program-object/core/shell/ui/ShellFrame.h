/* An empty class derived from QObject, declared without members. */
class ShellFrame : public QObject
{
};
