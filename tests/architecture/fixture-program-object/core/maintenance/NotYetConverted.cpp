// A folder not on the list of those converted is left alone.
void open(QWidget *owner)
{
    listWindowHostOf(owner);
    TFTopicSelect::instance(owner)->choose(db);
}
