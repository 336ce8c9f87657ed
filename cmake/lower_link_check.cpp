// Linked with every object of the two lower platform libraries and nothing above Qt Core: the
// link fails if either of them uses a widget, a dialog or anything else of a higher layer.
int main() { return 0; }
