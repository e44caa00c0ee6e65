"""Dictionaries and resources built by lexforge.

Classes:
    Dictionary    a double-array trie dictionary (.pdat): lookups and segmentation
    WordList      a word list data file (.wordlist): word id to word
    Unigram       a unigram table: one frequency per word id
    PartOfSpeech  a part-of-speech dictionary: (tag, frequency) pairs per word id
    IdMap         an id map (.map): target ids of each source id
    CodeTran      the GBK/UTF-8 word translator
    StrTran       a string transformation dictionary (lexforge 9)
    TermSift      term scanning (TermSiftAPI)
Functions:
    segment_file, segment_files   whole files segmented on threads of this process
Constants:
    DOUBLE_BYTE, BYTE, NORMALISING   the character modes of a Dictionary

The classes and functions live in the extension lexforge._lexforge and are
re-exported here; lexforge.corpus runs segmentation and term scanning of
many files on a Dask cluster (it needs dask.distributed).

Texts and words are str or bytes. A Dictionary knows the encoding of its
words (detected from them unless given) and encodes str with it; the other
resources take encoding= (default 'gbk', the resources' encoding). Results
come back as the type given. A missing file raises FileNotFoundError (or the
matching OSError), a file that is refused raises ValueError.
"""
from ._lexforge import (BYTE, DOUBLE_BYTE, NORMALISING, CodeTran, Dictionary, IdMap, PartOfSpeech, StrTran,
                        TermSift, Unigram, WordList, segment_file, segment_files)
from ._lexforge import __version__  # noqa: F401

__all__ = ["Dictionary", "WordList", "Unigram", "PartOfSpeech", "IdMap", "CodeTran", "StrTran", "TermSift",
           "segment_file", "segment_files", "DOUBLE_BYTE", "BYTE", "NORMALISING"]
