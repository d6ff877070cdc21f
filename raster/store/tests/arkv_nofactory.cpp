// A document-store module that lacks _NewTArkv.
extern "C" int arkvnofactory_Present() { return 1; }
