# The module explains itself: help lists the classes, every public call has a
# docstring and named arguments, the stubs match the module, reprs say what
# an object holds, and a path works wherever a dictionary is taken.
import ast
import inspect
import pathlib
import pydoc
import re

import pytest

import lexforge
from lexforge import _lexforge

STUBS = pathlib.Path(lexforge.__file__).with_name("_lexforge.pyi")


def public_members(cls):
    return {n for n in vars(cls) if not n.startswith("_") or n in ("__getitem__", "__contains__", "__init__")} - (
        {"__init__"} if "__init__" not in vars(cls) or cls.__init__.__doc__.startswith("Initialize") else set())


def runtime_parameters(function):
    """Parameter names of a pybind11 function, from its signature line
    ("*" where keyword-only ones begin)."""
    line = function.__doc__.splitlines()[0]
    inner = line[line.index("(") + 1:line.rindex(") ->")]
    names = []
    for p in re.split(r", (?=[*\w]+(?::|,|$)|\*$)", inner) if inner else []:
        names.append(p.split(":")[0].split("=")[0].strip())
    return [n for n in names if n != "self"]


def stub_parameters(node):
    a = node.args
    names = [x.arg for x in a.posonlyargs + a.args]
    if a.vararg:
        names.append("*" + a.vararg.arg)
    elif a.kwonlyargs:
        names.append("*")
    names += [x.arg for x in a.kwonlyargs]
    return [n for n in names if n != "self"]


def stub_tree():
    tree = ast.parse(STUBS.read_text())
    functions = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    classes = {n.name: {m.name: m for m in n.body if isinstance(m, ast.FunctionDef)}
               for n in tree.body if isinstance(n, ast.ClassDef)}
    return functions, classes


def test_help_lists_every_class_and_function():
    text = pydoc.render_doc(lexforge, renderer=pydoc.plaintext)
    for name in lexforge.__all__:
        assert hasattr(lexforge, name), name
        if isinstance(getattr(lexforge, name), type):
            assert f"class {name}" in text, name
    public = {n for n in dir(_lexforge) if not n.startswith("_")}
    assert public == set(lexforge.__all__)


def test_every_public_call_has_a_docstring_and_named_arguments():
    for name in lexforge.__all__:
        obj = getattr(lexforge, name)
        if isinstance(obj, int):
            continue
        members = [(name, obj)] if not isinstance(obj, type) else [
            (f"{name}.{m}", getattr(obj, m)) for m in public_members(obj)]
        assert obj.__doc__, name
        for label, member in members:
            doc = member.__doc__ or ""
            if isinstance(vars(obj).get(label.split(".")[-1]) if isinstance(obj, type) else None, property):
                assert doc.strip(), label
                continue
            lines = [line for line in doc.splitlines()[1:] if line.strip()]
            assert lines, f"{label} has no docstring"
            assert not any(re.match(r"arg\d+$", p) for p in runtime_parameters(member)), label


def test_stubs_match_the_module():
    functions, classes = stub_tree()
    assert set(functions) == {n for n in lexforge.__all__ if callable(getattr(lexforge, n)) and
                              not isinstance(getattr(lexforge, n), type)}
    assert set(classes) == {n for n in lexforge.__all__ if isinstance(getattr(lexforge, n), type)}
    for name, stub in functions.items():
        assert stub_parameters(stub) == runtime_parameters(getattr(_lexforge, name)), name
    for cls_name, methods in classes.items():
        cls = getattr(_lexforge, cls_name)
        runtime = {n for n in vars(cls) if not n.startswith("__")} | {
            n for n in ("__init__", "__getitem__", "__contains__", "__iter__", "__len__", "__enter__", "__exit__")
            if n in vars(cls) and not (n == "__init__" and cls.__init__.__doc__.startswith("Initialize"))}
        assert set(methods) == runtime, cls_name
        for m, stub in methods.items():
            if isinstance(vars(cls)[m], property):
                continue
            assert stub_parameters(stub) == runtime_parameters(getattr(cls, m)), f"{cls_name}.{m}"
    assert STUBS.with_name("py.typed").exists()


def test_signatures_are_named_where_inspect_can_read_them():
    # pybind11 (2.10 here) gives its functions no __text_signature__, so
    # inspect.signature raises for them; their named signature is then the
    # first docstring line, and the stubs checked above carry it for tools.
    # Where inspect can read one, it has the same names.
    for name in lexforge.__all__:
        obj = getattr(lexforge, name)
        members = [] if isinstance(obj, int) else [(name, obj)] if not isinstance(obj, type) else [
            (f"{name}.{m}", getattr(obj, m)) for m in public_members(obj)
            if not isinstance(vars(obj).get(m), property)]
        for label, member in members:
            try:
                signature = inspect.signature(member)
            except ValueError:
                assert member.__doc__.startswith(member.__name__ + "("), label
                continue
            names = [p.name for p in signature.parameters.values() if p.name != "self"]
            assert names == [n for n in runtime_parameters(member) if n != "*"], label


def test_reprs_say_what_an_object_holds(built):
    d = lexforge.Dictionary.load(built / "GBK.pdat", encoding="gbk")
    assert repr(d) == f"<lexforge.Dictionary: {len(d)} words, mode BYTE, encoding 'gbk'>"
    assert repr(lexforge.WordList.load(built / "scrambled.wordlist", scrambled=True)).endswith(", scrambled>")
    assert repr(lexforge.Unigram.load(built / "words.uni")).startswith("<lexforge.Unigram: ")
    assert repr(lexforge.PartOfSpeech.load(built / "words.pos")).startswith("<lexforge.PartOfSpeech: ")
    assert repr(lexforge.IdMap.load(built / "GBK2UTF.map")).endswith(" pairs>")
    assert repr(lexforge.CodeTran(built)) == f"<lexforge.CodeTran: {str(built)!r}>"
    assert repr(lexforge.StrTran(str(built / "t2s") + "/")) == f"<lexforge.StrTran: {str(built / 't2s') + '/'!r}>"


def test_a_path_works_wherever_a_dictionary_is_taken(built, tmp_path):
    text = tmp_path / "t.txt"
    text.write_text("我们在北京大学学习\n", encoding="gbk")
    d = lexforge.Dictionary.load(built / "GBK.pdat")
    by_object = lexforge.segment_files(d, [text], tmp_path / "a")
    by_path = lexforge.segment_files(built / "GBK.pdat", [text], tmp_path / "b")
    assert by_object[0]["ok"] and by_path[0]["ok"]
    assert (tmp_path / "a" / "t.txt.seg").read_bytes() == (tmp_path / "b" / "t.txt.seg").read_bytes()
    assert lexforge.segment_file(str(built / "GBK.pdat"), text, tmp_path / "c.seg")["ok"]
    uni = lexforge.Unigram.load(built / "words.uni")
    assert uni.frequency("中国", built / "GBK.pdat") == uni.frequency("中国", d) == 120
    assert lexforge.PartOfSpeech.load(built / "words.pos").tags("中国", built / "GBK.pdat") != []
    with pytest.raises(TypeError):
        lexforge.segment_files(3, [text], tmp_path / "d")
    with pytest.raises(FileNotFoundError):
        lexforge.segment_files(tmp_path / "missing.pdat", [text], tmp_path / "d")
