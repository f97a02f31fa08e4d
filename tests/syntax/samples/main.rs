//! Command-line front end of the ring tools.
use std::collections::HashMap;

/* Block comments /* nest */ in Rust,
   so this line is still a comment. */
#[derive(Debug, Clone)]
struct Ring<'a> {
    name: &'a str,
    size: usize,
}

fn main() {
    let pattern = r##"a "# look-alike "quoted""##;
    let bytes = b"\x00\xff";
    let c = '\'';
    let text = "first line
second line \u{1F600}";
    let n: u64 = 1_000_000u64;
    println!("{} {:?}", pattern, Some(n));
    let map: HashMap<&str, i32> = HashMap::new();
}
